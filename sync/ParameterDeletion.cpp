/*
 * Clears the stored tests of each instrument whose memory was read completely, by writing 65535
 * into its deleteStoredTests parameter. The report lists which instruments were cleared and why
 * others were not. The parameter is read first so that its data type decides how 65535 is encoded;
 * a type that cannot hold it exactly, such as S16 with its upper end of 32767, skips the
 * instrument. A failed read or write of a parameter ends the whole loop and returns the report so
 * far with the library's error.
 */
#include "sync/ParameterDeletion.h"

#include "sync/InstrumentParameters.h"
#include "sync/ParameterValues.h"
#include "sync/VlmMemLibrary.h"
#include "text/StringTable.h"

namespace {

const QString deletionValue = QStringLiteral("65535");

} // namespace

DeletionReport DeleteReadTests(InstrumentParameters &instruments,
                               const QList<ReadInstrument> &readInstruments)
{
    VlmMemLibrary::instance().ensureLoaded();
    DeletionReport report;
    for (const ReadInstrument &instrument : readInstruments) {
        // Deleting would lose the tests of the blocks that could not be read.
        if (instrument.layoutFault) {
            report.notDeleted << resString(TextId::ErrorMemoryTablesUnreadable)
                                     .arg(instrument.displayText);
            continue;
        }
        if (instrument.blocksWithoutTest > 0) {
            report.notDeleted << resString(TextId::ErrorStoredTestsUnreadable)
                                     .arg(instrument.displayText)
                                     .arg(instrument.blocksWithoutTest);
            continue;
        }
        ParameterRecord record;
        if (!instruments.getParameter(instrument.fabNumber,
                                      InstrumentParameter::deleteStoredTests, record)) {
            report.communicationError = true;
            report.libraryError = instruments.lastError();
            return report;
        }
        instruments.yield();
        bool exact = false;
        const ParameterRecord written = TextToParameterValue(record, deletionValue, &exact);
        if (!exact) {
            report.notDeleted << resString(TextId::ErrorParameterTypeTooSmall)
                                     .arg(instrument.displayText)
                                     .arg(record.dataType);
            continue;
        }
        if (!instruments.setParameter(instrument.fabNumber, written)) {
            report.communicationError = true;
            report.libraryError = instruments.lastError();
            return report;
        }
        report.deleted << instrument.fabNumber;
        instruments.yield();
    }
    return report;
}
