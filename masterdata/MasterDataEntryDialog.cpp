/*
 * Builds the entry window around a MasterDataEntry, which supplies the field names and loaded
 * texts and does the checking, saving and deleting; the dialog only moves texts between its boxes
 * and that object. Saving reads every box, lets check rewrite the key, and then either reports a
 * refusal and stays open, or saves, rereads the customers and accepts. m_loaded keeps the texts as
 * they were loaded, so reject can tell whether anything changed. m_discard marks the closes that
 * must not ask about saving.
 */
#include "masterdata/MasterDataEntryDialog.h"

#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "core/ErrorReport.h"
#include "text/StringTable.h"
#include "settings/WindowSections.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Layout sizes are kept in twips and turned into pixels at 15 twips per pixel, which is 1440 twips
// per inch at 96 pixels per inch.
constexpr int twipsPerPixel = 15;
constexpr int rowTwips = 300;
constexpr int boxWidthTwips = 2655;

} // namespace

// m_entry is the first member, so it exists before the body runs and fieldNames and load can fill
// the boxes; editing binds to the list's record that is current at this moment.
MasterDataEntryDialog::MasterDataEntryDialog(DatabaseSession &session, Recordset &adoctrl,
                                             MasterListKind kind, bool newRecordMode,
                                             QWidget *parent)
    : QDialog(parent)
    , m_entry(session, adoctrl, kind, newRecordMode)
{
    setObjectName(QLatin1String(WindowSection::MasterDataEntryDialog));
    setWindowTitle(resString(masterListInfo(kind).entryCaption));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    const QStringList names = m_entry.fieldNames();
    const QStringList values = m_entry.load();
    // The opening texts are kept so that hasUnsavedChanges compares each box with what the window
    // showed, not with the database.
    m_loaded = values;
    // One label and one box per field, in grid row i; the object names carry the field's index.
    for (int i = 0; i < names.size(); ++i) {
        auto *label = new QLabel(names.at(i) + u':', frame);
        label->setObjectName(QStringLiteral("lblFeld_%1").arg(i));
        auto *box = new QLineEdit(values.value(i), frame);
        box->setObjectName(QStringLiteral("TextFeld_%1").arg(i));
        box->setMaxLength(MasterDataEntry::maximumLength);
        // 2655 twips give a minimum box width of 2655 / 15 = 177 pixels.
        box->setMinimumWidth(boxWidthTwips / twipsPerPixel);
        label->setBuddy(box);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        m_labels << label;
        m_boxes << box;
    }
    // Leaves room for one row more than there are fields, plus 60 twips: with 5 fields, (300 * 6 +
    // 60) / 15 = 124 pixels.
    frame->setMinimumHeight((rowTwips * (int(names.size()) + 1) + 60) / twipsPerPixel);

    cmdSpeichern = new QPushButton(resString(TextId::EntrySave), this);
    cmdSpeichern->setObjectName(QStringLiteral("cmdSpeichern"));
    // As the default button, Save is what Enter in a box presses.
    cmdSpeichern->setDefault(true);
    cmdAbbrechen = new QPushButton(resString(TextId::EntryCancel), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    m_cmdLoeschen = new QPushButton(resString(TextId::EntryDelete), this);
    m_cmdLoeschen->setObjectName(QStringLiteral("cmdLoeschen"));
    // Delete is hidden for a new entry, since there is no loaded row to delete.
    m_cmdLoeschen->setVisible(!newRecordMode);
    connect(cmdSpeichern, &QPushButton::clicked, this, &MasterDataEntryDialog::CLICK_SPEICHERN);
    // Cancel sets m_discard before reject, so reject closes without asking about unsaved changes.
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
        m_discard = true;
        reject();
    });
    connect(m_cmdLoeschen, &QPushButton::clicked, this, &MasterDataEntryDialog::cmdLoeschen);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdSpeichern);
    buttons->addWidget(cmdAbbrechen);
    buttons->addWidget(m_cmdLoeschen);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    ApplyLocaleFont(this, true);
    if (!m_boxes.isEmpty())
        m_boxes.first()->setFocus();
}

// Reads the boxes in field order, so values[0] is the key that check may rewrite.
void MasterDataEntryDialog::CLICK_SPEICHERN()
{
    QStringList values;
    for (QLineEdit *box : std::as_const(m_boxes))
        values << box->text();
    const std::optional<MasterDataEntry::Refusal> refusal = m_entry.check(values);
    // The stored form of a non-empty customer number is shown in the key box even when the values
    // are refused, so the user corrects the text that check worked on.
    if (m_entry.kind() == MasterListKind::Customers && !values.value(0).trimmed().isEmpty())
        m_boxes.first()->setText(values.first());
    if (refusal) {
        if (refusal->warning)
            showWarning(this, refusal->text);
        else
            showInformation(this, refusal->text);
        // After a refusal, focus returns to the key box and the window stays open.
        m_boxes.first()->setFocus();
        return;
    }
    try {
        m_entry.save(values);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        // The failed save was rolled back and reported; without m_discard, reject would ask
        // whether to save the same values again.
        m_discard = true; // reported; nothing more to ask
        reject();
        return;
    }
    m_entry.refreshCustomers();
    accept();
}

// Compares box by box; a box beyond the loaded texts compares with an empty text, which is what
// QStringList::value returns.
bool MasterDataEntryDialog::hasUnsavedChanges() const
{
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i)->text() != m_loaded.value(i))
            return true;
    }
    return false;
}

void MasterDataEntryDialog::reject()
{
    // Asks only when the window is not being discarded and some box changed; otherwise, or on No,
    // the window closes without saving.
    if (!m_discard && hasUnsavedChanges()
        && askYesNo(this, resString(TextId::AskSaveChanges), false)) {
        CLICK_SPEICHERN(); // closes when saved; a refusal leaves the window open to correct it
        return;
    }
    QDialog::reject();
}

// The question callback shows the entry's questions over this window. A failure is reported, and
// the window is accepted in every case, whether or not anything was deleted.
void MasterDataEntryDialog::cmdLoeschen()
{
    try {
        m_entry.deleteEntry([this](const QString &question) {
            return askYesNo(this, question, true);
        });
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    accept();
}
