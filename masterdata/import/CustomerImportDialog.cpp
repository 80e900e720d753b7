/*
 * A modal wizard that leads from a source file to a finished customer import. openSource opens the
 * file and picks the first page: the table list, or the mapping page when the source has no table
 * names. showPage switches which frames are visible and sets the Back and Next buttons; forward
 * and back move between pages by their consecutive enum values. buildMappingPage reads the chosen
 * table, fills the preview grid and the field lists, and clears the mapping, which mapField and
 * removeMapping then edit. runImport hands the mapping to CustomerImport; during the import reject
 * only raises a flag that the per-row callback reads.
 */
#include "masterdata/import/CustomerImportDialog.h"

#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "core/Progress.h"
#include "text/StringTable.h"
#include "masterdata/import/FieldListWidgets.h"
#include "masterdata/import/ImportSourceFactory.h"
#include "settings/WindowSections.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The number of source rows shown in the preview grid.
constexpr int sampleRows = 3;

// Sets the object name and returns the same widget, so creation, naming and assignment fit in one
// expression.
template<typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

CustomerImportDialog::CustomerImportDialog(DatabaseSession &session, const QString &filePath,
                                           Progress *progress, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_filePath(filePath)
    , m_fileTitle(QFileInfo(filePath).fileName())
    , m_progress(progress)
{
    setObjectName(QLatin1String(WindowSection::CustomerImportDialog));
    setModal(true);
    setWindowTitle(resString(TextId::ImportWizardTitle));
    FrameTabellen = named(new QGroupBox(resString(TextId::ImportTables)),
                          QStringLiteral("FrameTabellen"));
    ListTabellen = named(new QListWidget, QStringLiteral("ListTabellen"));
    (new QVBoxLayout(FrameTabellen))->addWidget(ListTabellen);
    FrameSourceFields = named(new QGroupBox, QStringLiteral("FrameSourceFields"));
    lstvwSourceFields = named(new SourceFieldList, QStringLiteral("lstvwSourceFields"));
    lstvwSourceFields->setHeaderLabels({resString(TextId::ImportField)});
    (new QVBoxLayout(FrameSourceFields))->addWidget(lstvwSourceFields);
    FrameDestFields = named(new QGroupBox(resString(TextId::ImportToCustomersTable)),
                            QStringLiteral("FrameDestFields"));
    lstvwDestFields = named(new DestinationFieldList, QStringLiteral("lstvwDestFields"));
    lstvwDestFields->setHeaderLabels(
        {resString(TextId::ImportField), resString(TextId::ImportAssigned)});
    (new QVBoxLayout(FrameDestFields))->addWidget(lstvwDestFields);
    FrameGrid = named(new QGroupBox, QStringLiteral("FrameGrid"));
    DataGrid1 = named(new QTableWidget, QStringLiteral("DataGrid1"));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(FrameGrid))->addWidget(DataGrid1);
    FrameAktualisieren = named(new QGroupBox(resString(TextId::ImportUpdateMethod)),
                               QStringLiteral("FrameAktualisieren"));
    OptionUpdate = named(new QRadioButton(resString(TextId::ImportRecordsOverwritten)),
                         QStringLiteral("OptionUpdate"));
    OptionNoUpdate = named(new QRadioButton(resString(TextId::ImportRecordsNotOverwritten)),
                           QStringLiteral("OptionNoUpdate"));
    // Not overwriting existing customers is the preselected update method.
    OptionNoUpdate->setChecked(true);
    auto *options = new QVBoxLayout(FrameAktualisieren);
    options->addWidget(OptionUpdate);
    options->addWidget(OptionNoUpdate);
    options->addStretch();
    lblHinweis = named(new QLabel, QStringLiteral("lblHinweis"));
    lblHinweis->setWordWrap(true);
    lblDatenbankname = named(new QLabel(m_fileTitle), QStringLiteral("lblDatenbankname"));
    auto *cmdHilfe = named(new QPushButton(resString(TextId::ImportHelp)),
                           QStringLiteral("cmdHilfe"));
    cmdZurueck = named(new QPushButton(resString(TextId::ImportBack)), QStringLiteral("cmdZurück"));
    cmdWeiter = named(new QPushButton(resString(TextId::ImportNext)), QStringLiteral("cmdWeiter"));
    cmdAbbrechen = named(new QPushButton(resString(TextId::ImportCancel)),
                         QStringLiteral("cmdAbbrechen"));

    auto *database = new QHBoxLayout;
    database->addWidget(
        named(new QLabel(resString(TextId::ImportDatabase)), QStringLiteral("lblDatenbank")));
    database->addWidget(lblDatenbankname, 1);
    auto *lists = new QHBoxLayout;
    lists->addWidget(FrameTabellen);
    lists->addWidget(FrameSourceFields);
    lists->addWidget(FrameDestFields);
    lists->addWidget(FrameAktualisieren);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdHilfe);
    buttons->addStretch();
    buttons->addWidget(cmdZurueck);
    buttons->addWidget(cmdWeiter);
    buttons->addWidget(cmdAbbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHinweis);
    layout->addLayout(database);
    layout->addLayout(lists, 2);
    layout->addWidget(FrameGrid, 1);
    layout->addLayout(buttons);
    resize(720, 560);

    // Choosing a table only records its name; the table is read when Next is pressed.
    connect(ListTabellen, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_tableName = item->text();
        cmdWeiter->setEnabled(true);
    });
    connect(lstvwDestFields, &DestinationFieldList::fieldDropped, this,
            &CustomerImportDialog::mapField);
    // The index of the current destination item is -1 when nothing is selected, which
    // removeMapping ignores.
    connect(lstvwSourceFields, &SourceFieldList::mappingRemoved, this, [this] {
        removeMapping(lstvwDestFields->indexOfTopLevelItem(lstvwDestFields->currentItem()));
    });
    connect(cmdWeiter, &QPushButton::clicked, this, &CustomerImportDialog::forward);
    connect(cmdZurueck, &QPushButton::clicked, this, &CustomerImportDialog::back);
    // Cancel goes through the overridden reject, so during an import it requests a stop instead of
    // closing.
    connect(cmdAbbrechen, &QPushButton::clicked, this, &CustomerImportDialog::reject);
}

CustomerImportDialog::~CustomerImportDialog() = default;

bool CustomerImportDialog::openSource()
{
    ApplyLocaleFont(this, true);
    // Three steps are announced and one is taken before the source is opened.
    if (m_progress) {
        m_progress->ShowProgress(true, 3, resString(TextId::ImportOpeningData));
        m_progress->StepProgress();
    }
    try {
        m_source = OpenImportSource(m_filePath);
        const QStringList tables = m_source->tableNames();
        ListTabellen->addItems(tables);
        if (m_progress)
            m_progress->ShowProgress(false);
        // A source without table names is treated as a single table named after the file, and the
        // mapping page becomes the first page, so Back never leads to an empty table list.
        if (!tables.isEmpty()) {
            m_firstPage = Tables;
            showPage(Tables);
        } else {
            m_firstPage = Mapping;
            m_tableName = m_fileTitle;
            buildMappingPage();
        }
        return true;
    } catch (const RuntimeErrorException &e) {
        if (m_progress)
            m_progress->ShowProgress(false);
        ErrorReport::ShowError(e.error());
        return false;
    }
}

void CustomerImportDialog::showPage(int page)
{
    m_page = page;
    FrameTabellen->setVisible(page == Tables);
    FrameSourceFields->setVisible(page == Mapping);
    FrameDestFields->setVisible(page == Mapping);
    FrameGrid->setVisible(page == Mapping);
    // The update method frame stays visible on the Import page; runImport disables it there.
    FrameAktualisieren->setVisible(page == UpdateMethodPage || page == Import);
    // Back is offered only between the first page and the Import page, the same rule back checks.
    cmdZurueck->setEnabled(page > m_firstPage && page < Import);
    cmdWeiter->setText(page == UpdateMethodPage ? resString(TextId::ImportFinish)
                                                : resString(TextId::ImportNext));
    switch (page) {
    case Tables:
        lblHinweis->setText(resString(TextId::ImportSelectTable));
        cmdWeiter->setEnabled(!m_tableName.isEmpty());
        break;
    case Mapping:
        lblHinweis->setText(resString(TextId::ImportDragFieldsFirstLine)
                            + resString(TextId::ImportDragFieldsSecondLine)
                            + resString(TextId::ImportFieldRequiredStart)
                            + m_mapping.entries().at(ImportMapping::keyEntry).caption
                            + resString(TextId::ImportFieldRequiredEnd));
        // Next stays disabled until the key entry has a source field.
        cmdWeiter->setEnabled(m_mapping.keyMapped());
        break;
    case UpdateMethodPage:
        lblHinweis->setText(resString(TextId::ImportSelectUpdateMethod) + u'\n'
                            + resString(TextId::ImportOverwriteExplained));
        cmdWeiter->setEnabled(true);
        break;
    default:
        break;
    }
}

void CustomerImportDialog::buildMappingPage()
{
    try {
        // A read error is reported and the current page stays as it is.
        m_table = m_source->readTable(m_tableName);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return;
    }
    // With two source rows, shown is min(3, 2) = 2 and the title reads "(2" followed by the sample
    // text.
    const int shown = int(std::min<qsizetype>(sampleRows, m_table.rows.size()));
    FrameSourceFields->setTitle(resString(TextId::ImportFromTable) + m_tableName);
    FrameGrid->setTitle(resString(TextId::ImportTable) + m_tableName + QStringLiteral(" (")
                        + QString::number(shown) + resString(TextId::ImportSampleRecords));
    DataGrid1->clear();
    DataGrid1->setColumnCount(int(m_table.fields.size()));
    DataGrid1->setHorizontalHeaderLabels(m_table.fields);
    DataGrid1->setRowCount(shown);
    for (int row = 0; row < shown; ++row) {
        // QList::value gives an empty text for a row shorter than the field list, so short rows
        // leave blank cells instead of reading past their end.
        for (int column = 0; column < m_table.fields.size(); ++column)
            DataGrid1->setItem(row, column,
                               new QTableWidgetItem(m_table.rows.at(row).value(column)));
    }
    lstvwSourceFields->clear();
    for (const QString &field : std::as_const(m_table.fields))
        lstvwSourceFields->addTopLevelItem(new QTreeWidgetItem(QStringList{field}));
    // The mapping is cleared each time a table is read, so going back and choosing a table again
    // starts with no fields mapped.
    m_mapping.clearAll();
    refreshDestinationList();
    showPage(Mapping);
}

void CustomerImportDialog::refreshDestinationList()
{
    // Items are rebuilt in entry order, so the row index equals the mapping entry; it is restored
    // after the rebuild to keep the selection.
    const int current = lstvwDestFields->indexOfTopLevelItem(lstvwDestFields->currentItem());
    lstvwDestFields->clear();
    for (const ImportMapping::Entry &entry : m_mapping.entries())
        lstvwDestFields->addTopLevelItem(new QTreeWidgetItem({entry.caption, entry.source}));
    if (current >= 0)
        lstvwDestFields->setCurrentItem(lstvwDestFields->topLevelItem(current));
    lstvwDestFields->resizeColumnToContents(0);
}

void CustomerImportDialog::mapField(int entry, const QString &sourceField)
{
    if (entry < 0 || entry >= m_mapping.entries().size())
        return;
    m_mapping.map(entry, sourceField);
    refreshDestinationList();
    cmdWeiter->setEnabled(m_mapping.keyMapped());
}

void CustomerImportDialog::removeMapping(int entry)
{
    if (entry < 0 || entry >= m_mapping.entries().size())
        return;
    m_mapping.clear(entry);
    refreshDestinationList();
    cmdWeiter->setEnabled(m_mapping.keyMapped());
}

void CustomerImportDialog::forward()
{
    // On the Import page Next does nothing.
    if (m_page == Tables)
        buildMappingPage();
    else if (m_page == Mapping)
        showPage(UpdateMethodPage);
    else if (m_page == UpdateMethodPage)
        runImport();
}

void CustomerImportDialog::back()
{
    // Pages are consecutive integers from Tables = 1 to Import = 4, so m_page - 1 is the previous
    // page.
    if (m_page > m_firstPage && m_page < Import)
        showPage(m_page - 1);
}

void CustomerImportDialog::runImport()
{
    showPage(Import);
    // The controls are locked before the import starts, so the mapping and method cannot change
    // while the callback lets events through.
    FrameAktualisieren->setEnabled(false);
    cmdWeiter->setEnabled(false);
    cmdZurueck->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_progress) {
        m_progress->ShowProgress(true, 10, resString(TextId::ImportOpeningDatabase));
        m_progress->StepProgress();
    }
    // An empty source finishes with a message without creating a CustomerImport or touching the
    // database.
    if (m_table.rows.isEmpty()) {
        finishWith(resString(TextId::ImportSourceEmpty));
        return;
    }
    // From here on reject only requests a stop, until the import returns or throws.
    m_importing = true;
    if (m_progress)
        m_progress->ShowProgress(true, int(m_table.rows.size()),
                                 resString(TextId::ImportImporting));
    try {
        const ImportCounts counts =
            CustomerImport(m_session.dbConnection, m_mapping,
                           OptionUpdate->isChecked() ? UpdateMethod::Update
                                                     : UpdateMethod::NoUpdate)
                .run(m_table, [this] {
                    if (m_progress)
                        m_progress->StepProgress();
                    // Processing events here is what lets a Cancel click or Escape reach reject
                    // during the import loop.
                    QCoreApplication::processEvents();
                    // Returning false stops the import after the current row; the rows up to that
                    // point are kept and counted.
                    return !m_cancelRequested;
                });
        m_importing = false;
        finishWith(ImportCountsMessage(counts));
    } catch (const RuntimeErrorException &e) {
        m_importing = false;
        if (m_progress)
            m_progress->ShowProgress(false);
        QApplication::restoreOverrideCursor();
        ErrorReport::ShowError(e.error());
        // Calls the base reject directly, since the override would only set the cancel flag.
        QDialog::reject();
    }
}

void CustomerImportDialog::finishWith(const QString &message)
{
    if (m_progress)
        m_progress->ShowProgress(false);
    // The dialog is hidden first so the message box appears over the parent alone.
    hide();
    // Undoes the override cursor set in runImport; override cursors stack, so each set needs one
    // restore.
    QApplication::restoreOverrideCursor();
    showInformation(parentWidget(), message);
    accept();
}

void CustomerImportDialog::reject()
{
    // Escape, the close button and Cancel all end up here; during an import the flag is read by
    // the callback after the current row.
    if (m_importing) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}
