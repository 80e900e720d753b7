/*
 * Builds the test window from the current record of the recordset. Number, kind, finding, date and
 * factory number appear in read-only boxes. Inspector and client are editable combo boxes filled
 * from the session's lists, and the remark is a free text box. Save hands the three texts to
 * SaveTestEdits, while Delete asks first and then calls DeleteTest. Both close the dialog with
 * accept whatever the outcome, since those functions report their own errors.
 */
#include "newtests/TestEditDialog.h"

#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "database/RecordsetColumns.h"
#include "database/DatabaseSession.h"
#include "database/Recordset.h"
#include "text/StringTable.h"
#include "text/ValueText.h"
#include "newtests/TestEditing.h"
#include "model/Test.h"
#include "model/TestTexts.h"
#include "settings/WindowSections.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The box limits typing to the column's width, so a longer remark cannot reach the database.
constexpr int remarkSize = 255; // PFG_Bemerkung VARCHAR(255)
// Added to the measured text width in the constructor.
constexpr int lockedBoxPadding = 16; // the box's frame and inner margins, with room to spare

// An empty first entry, then the names of the list.
void fillList(QComboBox *box, Recordset &source, ColumnId column, const QString &text)
{
    box->clear();
    // An empty first entry lets the user clear the field by picking it; 999 is stored as its item
    // data.
    box->addItem(QString(), 999);
    const int field = fieldIndex(source, column);
    // Each row of the source list adds its name in list order, and duplicates are kept.
    for (int row = 0; row < source.recordCount(); ++row)
        box->addItem(source.valueAt(row, field).toString());
    // Set after filling because clear() empties the edit text. The stored text shows even when no
    // entry matches it.
    box->setEditText(text);
}

} // namespace

TestEditDialog::TestEditDialog(DatabaseSession &session, Recordset &adoPruef, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_adoPruef(adoPruef)
{
    setObjectName(QLatin1String(WindowSection::TestEditDialog));
    setWindowTitle(resString(TextId::EditTestTitle));
    // Each caption is the column's caption followed by a colon.
    const auto label = [](ColumnId column) { return columnCaption(column) + u':'; };
    // The test is read once here, so the boxes show the values as they were when the dialog
    // opened.
    const Test test = Test::fromRecordset(adoPruef);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *form = new QFormLayout(frame);
    auto *txtKundenNr = lockedBox("txtKundenNr", test.customerNumber);
    // A new test's number is captioned like the grid's header, and a filed test's number with the
    // customer number caption.
    form->addRow(label(test.newTest ? ColumnId::MeasurementOrCustomerNumber
                                    : ColumnId::TestCustomerNumber),
                 txtKundenNr);
    form->addRow(label(ColumnId::TestKind),
                 lockedBox("txtPruefart", TestKindText(testKindOf(test.kind))));
    // As stored, not from the test's code: the finding's text reads a text that is no number
    // as 0, as the grid shows it.
    form->addRow(label(ColumnId::Finding),
                 lockedBox("txtBefund", FindingText(fieldValue(adoPruef, ColumnId::Finding))));
    form->addRow(label(ColumnId::TestDate),
                 lockedBox("txtPruefdatum", ValueText::dateTime(test.date)));
    cbbPruefer = new QComboBox(frame);
    cbbPruefer->setObjectName(QStringLiteral("cbbPruefer"));
    cbbPruefer->setEditable(true);
    // With NoInsert, typed names stay out of the list, but currentText() still returns them for
    // saving.
    cbbPruefer->setInsertPolicy(QComboBox::NoInsert);
    fillList(cbbPruefer, *session.rsPruefer, ColumnId::InspectorName, test.inspector);
    form->addRow(label(ColumnId::Inspector), cbbPruefer);
    cbbAuftraggeber = new QComboBox(frame);
    cbbAuftraggeber->setObjectName(QStringLiteral("cbbAuftraggeber"));
    cbbAuftraggeber->setEditable(true);
    cbbAuftraggeber->setInsertPolicy(QComboBox::NoInsert);
    fillList(cbbAuftraggeber, *session.rsAuftraggeber, ColumnId::ClientName, test.client);
    form->addRow(label(ColumnId::Client), cbbAuftraggeber);
    form->addRow(label(ColumnId::FactoryNumber), lockedBox("txtFabNr", test.instrumentNumber));
    txtBemerkung = new QLineEdit(frame);
    txtBemerkung->setObjectName(QStringLiteral("txtBemerkung"));
    txtBemerkung->setMaxLength(remarkSize);
    txtBemerkung->setText(test.remark);
    form->addRow(label(ColumnId::Remark), txtBemerkung);

    auto *speichern = new QPushButton(resString(TextId::EditTestSave), this);
    speichern->setObjectName(QStringLiteral("cmdSpeichern"));
    speichern->setDefault(true);
    auto *abbrechen = new QPushButton(resString(TextId::EditTestCancel), this);
    abbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    auto *loeschen = new QPushButton(resString(TextId::EditTestDelete), this);
    loeschen->setObjectName(QStringLiteral("cmdLöschen"));
    // With auto-default off on the other buttons, Enter in a box triggers Save, the default
    // button.
    loeschen->setAutoDefault(false);
    abbrechen->setAutoDefault(false);
    connect(speichern, &QPushButton::clicked, this, &TestEditDialog::cmdSpeichern);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(loeschen, &QPushButton::clicked, this, &TestEditDialog::cmdLoeschen);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(speichern);
    buttons->addWidget(abbrechen);
    buttons->addWidget(loeschen);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    // The tab order covers only the editable fields and the buttons; locked boxes take focus only
    // by click.
    setTabOrder(cbbPruefer, cbbAuftraggeber);
    setTabOrder(cbbAuftraggeber, txtBemerkung);
    setTabOrder(txtBemerkung, speichern);
    setTabOrder(speichern, abbrechen);
    setTabOrder(abbrechen, loeschen);
    ApplyLocaleFont(this, true);
    // Wide enough for the whole text in the final font, and read from its start.
    for (QLineEdit *box : std::as_const(m_lockedBoxes)) {
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(box->text())
                             + lockedBoxPadding);
        // Long texts show their start instead of their end.
        box->setCursorPosition(0);
    }
    cbbPruefer->setFocus();
}

QLineEdit *TestEditDialog::lockedBox(const char *name, const QString &text)
{
    auto *box = new QLineEdit(text, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    // Click focus lets a user select and copy the text, while Tab passes over the box.
    box->setFocusPolicy(Qt::ClickFocus);
    // The window's own colour tells it from the boxes that take input.
    QPalette palette = box->palette();
    // Base is the brush behind a line edit's text; giving it the Window brush blends the box into
    // the dialog.
    palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
    box->setPalette(palette);
    // Collected so the constructor can widen each box after the final font is set.
    m_lockedBoxes << box;
    return box;
}

void TestEditDialog::cmdSpeichern()
{
    SaveTestEdits(m_session.dbConnection, m_adoPruef, cbbPruefer->currentText(),
                  cbbAuftraggeber->currentText(), txtBemerkung->text()); // reports a failure
    // The dialog closes as accepted even when the save failed.
    accept();
}

void TestEditDialog::cmdLoeschen()
{
    // Asked before anything touches the database.
    if (askYesNo(this, resString(TextId::AskDeleteTest), true))
        DeleteTest(m_session.dbConnection, m_adoPruef); // reports a failure
    // Accepted whether the test was deleted, the deletion failed or the user said no.
    accept();
}
