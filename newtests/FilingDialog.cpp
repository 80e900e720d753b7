/*
 * Lets the user file one test by hand, on a tab that enters a new customer or on one that lists
 * the customers. The list shows m_customers, a clone of the session's customer list, through a
 * RecordsetModel. The grid's current row is kept as the clone's current record, which is what
 * assigning files under. Only the current tab's frame is enabled. preselect, run last in the
 * constructor, uses the test's numbers to fill form fields, search the list and choose the tab.
 */
#include "newtests/FilingDialog.h"

#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetFilter.h"
#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "database/RecordsetHelpers.h"
#include "database/RecordsetModel.h"
#include "text/StringTable.h"
#include "query/AllColumnsLikeFilter.h"
#include "newtests/FileTestUnderCustomer.h"
#include "newtests/FilingCase.h"
#include "newtests/NewCustomerFiling.h"
#include "settings/WindowSections.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int customerColumnSize = 255; // the Kunden columns are VARCHAR(255)
// Position in TextFeld of the form field that preselect fills with the test's meter number.
constexpr int meterField = 8;

QPushButton *button(TextId caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(resString(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, focus never makes one of these buttons the dialog's default, so Return
    // in a field does not click it; txtSuchen handles Return itself.
    b->setAutoDefault(false);
    return b;
}

} // namespace

FilingDialog::FilingDialog(DatabaseSession &session, Recordset &adoPruef, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_adoPruef(adoPruef)
    , m_customers(session.rsKunden->clone())
{
    setObjectName(QLatin1String(WindowSection::FilingDialog));
    setWindowTitle(resString(TextId::FilingTitle));
    // Sorted ascending by the first column before the grid's model is built on it.
    m_customers->setSort(RecordsetFilter::field(m_customers->fieldName(0)) + QStringLiteral(" ASC"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The new-customer tab goes in first: showTab and preselect take index 0 for it and 1 for the
    // list.
    buildNewCustomerTab();
    buildCustomerListTab();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    connect(SSTab1, &QTabWidget::currentChanged, this, &FilingDialog::showTab);
    ApplyLocaleFont(this, true);
    resize(760, 520);
    // Needed because currentChanged was connected only after the first tab was added, so the
    // frames' enabled states were not yet set.
    showTab(0);
    // Last, as it uses TextFeld, txtSuchen and the list.
    preselect();
}

// m_model is a child of this dialog; deleting it here takes it out of the children, so it is not
// deleted a second time.
FilingDialog::~FilingDialog()
{
    // The customer list dies with the members, before the grid and its model, and its end
    // resets the model, whose handler here reads the list: the model goes first.
    delete m_model;
}

void FilingDialog::buildNewCustomerTab()
{
    Frame1 = new QWidget;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *form = new QFormLayout;
    // One field per customer column, in column order: TextFeld[i] belongs to column i, and its
    // text goes to CreateCustomerAndFile in that place.
    for (int i = 0; i < m_customers->fieldCount(); ++i) {
        auto *field = new QLineEdit(Frame1);
        field->setObjectName(QStringLiteral("TextFeld%1").arg(i));
        field->setMaxLength(customerColumnSize);
        form->addRow(m_customers->fieldName(i) + u':', field);
        TextFeld << field;
    }
    // The highest customer number so far helps choosing the next one.
    txtLastKundenNr = new QLineEdit(Frame1);
    txtLastKundenNr->setObjectName(QStringLiteral("txtLastKundenNr"));
    txtLastKundenNr->setReadOnly(true);
    // A separate clone is sorted by customer number, so m_customers keeps its own sort and
    // position; an empty list leaves the field blank.
    auto byNumber = m_session.rsKunden->clone();
    if (byNumber->recordCount() > 0) {
        byNumber->setSort(filterField(ColumnId::CustomerNumber) + QStringLiteral(" ASC"));
        byNumber->moveLast();
        txtLastKundenNr->setText(fieldValue(*byNumber, ColumnId::CustomerNumber).toString());
    }
    form->addRow(resString(TextId::FilingLastCustomerNumber), txtLastKundenNr);
    auto *einpflegen = button(TextId::FilingAssign, "cmdEinpflegenNeu", Frame1);
    cmdAbbrechen0 = button(TextId::FilingCancel, "cmdAbbrechen0", Frame1);
    connect(einpflegen, &QPushButton::clicked, this, &FilingDialog::cmdEinpflegenNeu);
    connect(cmdAbbrechen0, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(einpflegen);
    buttons->addWidget(cmdAbbrechen0);
    auto *layout = new QVBoxLayout(Frame1);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    SSTab1->addTab(Frame1, resString(TextId::FilingToNewCustomer));
}

void FilingDialog::buildCustomerListTab()
{
    Frame2 = new QWidget;
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *lblListe = new QLabel(resString(TextId::FilingAllCustomers), Frame2);
    DataGrid1 = new QTableView(Frame2);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setToolTip(resString(TextId::FilingChooseCustomer));
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new RecordsetModel(m_customers.get(), this);
    DataGrid1->setModel(m_model);
    // Moving the clone along with the grid makes its current record the customer that
    // cmdEinpflegenZuordnen files under.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_customers->move(current.row());
            });
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        SortByColumn(*m_customers, c, m_sortColumn, m_sortDirection);
        DataGrid1->clearSelection();
    });
    // After each reset the first row is current again, which through the handler above also moves
    // m_customers to it; an empty list leaves no current row.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_customers->recordCount() > 0)
            DataGrid1->setCurrentIndex(m_model->index(0, 0));
    });
    // The same for the list as first shown.
    if (m_customers->recordCount() > 0)
        DataGrid1->setCurrentIndex(m_model->index(0, 0));

    txtSuchen = new QLineEdit(Frame2);
    txtSuchen->setObjectName(QStringLiteral("txtSuchen"));
    txtSuchen->setToolTip(resString(TextId::FilingEnterSearchCriterion));
    m_cmdSuchen = button(TextId::FilingSearch, "cmdSuchen", Frame2);
    // Off until text is typed; setSearchButton sets it from then on.
    m_cmdSuchen->setEnabled(false);
    connect(m_cmdSuchen, &QPushButton::clicked, this, &FilingDialog::cmdSuchen);
    connect(txtSuchen, &QLineEdit::textChanged, this, [this](const QString &text) {
        // While a search is shown the button clears it, so emptying the field leaves it enabled.
        if (!text.isEmpty())
            m_cmdSuchen->setEnabled(true);
        else if (!m_searching)
            m_cmdSuchen->setEnabled(false);
    });
    connect(txtSuchen, &QLineEdit::returnPressed, this, [this] {
        // Return only starts a search; it never clears one.
        if (m_cmdSuchen->isEnabled() && !m_searching)
            cmdSuchen();
    });
    auto *zuordnen = button(TextId::FilingAssign, "cmdEinpflegenZuordnen", Frame2);
    cmdAbbrechen1 = button(TextId::FilingCancel, "cmdAbbrechen1", Frame2);
    connect(zuordnen, &QPushButton::clicked, this, &FilingDialog::cmdEinpflegenZuordnen);
    connect(cmdAbbrechen1, &QPushButton::clicked, this, &QDialog::reject);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(txtSuchen, 1);
    searchRow->addWidget(m_cmdSuchen);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(zuordnen);
    buttons->addWidget(cmdAbbrechen1);
    auto *layout = new QVBoxLayout(Frame2);
    layout->addWidget(lblListe);
    layout->addWidget(DataGrid1, 1);
    layout->addLayout(searchRow);
    layout->addLayout(buttons);
    SSTab1->addTab(Frame2, resString(TextId::FilingToExistingCustomer));
}

void FilingDialog::showTab(int index)
{
    if (SSTab1->currentIndex() != index)
        SSTab1->setCurrentIndex(index); // comes back here through currentChanged
    // Only the current tab's frame takes input; a tab the user switches to arrives here through
    // currentChanged and is enabled too.
    Frame1->setEnabled(index == 0);
    Frame2->setEnabled(index == 1);
}

void FilingDialog::setSearchButton(bool searching)
{
    m_searching = searching;
    m_cmdSuchen->setText(resString(searching ? TextId::FilingClearSearch : TextId::FilingSearch));
    // As the clear button it is always enabled; as the search button only with text to search for.
    m_cmdSuchen->setEnabled(searching || !txtSuchen->text().isEmpty());
}

void FilingDialog::cmdSuchen()
{
    if (m_searching)
        clearSearch();
    else
        search();
    txtSuchen->setFocus();
}

void FilingDialog::search()
{
    // Each way out, the early return included, restores the cursor, because override cursors
    // stack.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString key = txtSuchen->text();
    try {
        // Each search starts from the whole list, so a new key does not narrow the previous
        // result.
        m_customers->setFilter(QString());
        if (key.isEmpty()) {
            setSearchButton(false);
            m_cmdSuchen->setEnabled(false);
            QApplication::restoreOverrideCursor();
            return;
        }
        if (m_customers->recordCount() > 0)
            m_customers->setFilter(AllColumnsLikeFilter(*m_customers, key));
        setSearchButton(true);
    } catch (const RuntimeErrorException &e) {
        // A key the filter cannot use gets a warning, other errors the usual report; either way
        // the list shows unfiltered and the button keeps its state.
        if (e.error().number == DatabaseError::InvalidArgument)
            showWarning(this, resString(TextId::FilingSearchInvalid));
        else
            ErrorReport::ShowError(e.error());
        m_customers->setFilter(QString());
    }
    QApplication::restoreOverrideCursor();
}

void FilingDialog::clearSearch()
{
    m_customers->setFilter(QString());
    // This fires textChanged while m_searching is still true, so the button stays enabled until
    // setSearchButton(false) disables it.
    txtSuchen->clear();
    setSearchButton(false);
}

void FilingDialog::preselect()
{
    const QString kundenNr = fieldValue(m_adoPruef, ColumnId::TestCustomerNumber).toString();
    const QString meter = fieldValue(m_adoPruef, ColumnId::TestMeterNumber).toString().trimmed();
    // An empty meter number counts as "0"; the customer number goes in as read.
    const std::optional<int> filingCase = FilingCase(kundenNr, meter.isEmpty() ? "0" : meter);
    // No case: the dialog stays on tab 0, as the constructor set it, with nothing filled in.
    if (!filingCase)
        return;
    QLineEdit *numberField = TextFeld.value(0);
    QLineEdit *meterField = TextFeld.value(::meterField);
    // Setting the text enables the button through textChanged; the result tells whether any
    // customer matched.
    const auto searchFor = [this](const QString &key) {
        txtSuchen->setText(key);
        search();
        return m_customers->recordCount() > 0;
    };
    // A customer number is the same number with or without leading zeros (a test may read
    // 004711 for customer 4711).
    const auto searchForNumber = [&searchFor](const QString &number) {
        // Example: "004711" is searched as it is and, with nobody found, as "4711"; "4711" itself
        // is searched once.
        const QString withoutZeros = WithoutLeadingZeros(number);
        return searchFor(number) || (withoutZeros != number && searchFor(withoutZeros));
    };
    // The numbers already put into the form stay there, ready for a new customer.
    const auto nothingFound = [this] {
        clearSearch();
        showTab(0);
    };
    switch (*filingCase) {
    case 0:
        showTab(0);
        return;
    case 1:
        // The meter number goes into the form first, so it is there if nobody is found; a field
        // that already holds text is kept.
        if (meterField->text().isEmpty())
            meterField->setText(meter);
        showTab(1);
        if (!searchFor(meter))
            return nothingFound();
        // A customer was found, so the form entry is no longer needed.
        meterField->clear();
        return;
    case 2:
        numberField->setText(kundenNr);
        showTab(1);
        if (!searchForNumber(kundenNr))
            return nothingFound();
        numberField->clear();
        return;
    default:
        break;
    }
    // Other cases search both numbers; the meter search runs second and leaves its result in the
    // list.
    numberField->setText(kundenNr);
    if (meterField->text().isEmpty())
        meterField->setText(meter);
    showTab(1);
    const bool byNumber = searchForNumber(kundenNr);
    const bool byMeter = searchFor(meter);
    // The meter search's first row gives the customer number to compare with the test's; without a
    // hit it is "0".
    m_customers->moveFirst();
    const QString firstHit = byMeter ? fieldValue(*m_customers, ColumnId::CustomerNumber).toString()
                                     : QStringLiteral("0");
    if (!byNumber && !byMeter)
        return nothingFound();
    numberField->clear();
    meterField->clear();
    // Found by the number alone: the list shows that search, not the meter number's empty one.
    if (byNumber && !byMeter)
        searchForNumber(kundenNr);
    if (!byNumber || !byMeter)
        return;
    // Both found: compared as whole numbers, so "04711" and "4711" agree and the list keeps the
    // meter search. A mismatch, or text that is no number, gets the message and an empty search.
    qint64 hit = 0;
    qint64 own = 0;
    if (readWholeNumber(firstHit, &hit) && readWholeNumber(kundenNr, &own) && hit == own)
        return;
    showInformation(this, resString(TextId::FilingMismatchCustomerNumber) + kundenNr
                              + resString(TextId::FilingMismatchMeterNumber) + meter
                              + resString(TextId::FilingMismatchDoNotMatch) + u'\n'
                              + resString(TextId::FilingMismatchCustomerList)
                              + QStringLiteral("\n\n")
                              + resString(TextId::FilingMismatchSearchManually) + u'\n'
                              + resString(TextId::FilingMismatchCorrectMeterNumber));
    clearSearch();
}

void FilingDialog::cmdEinpflegenNeu()
{
    // The customer number is the first field; empty text, or text that WithoutLeadingZeros turns
    // into "0", does nothing.
    const QString typed = TextFeld.value(0)->text().trimmed();
    if (typed.isEmpty())
        return;
    QString number = WithoutLeadingZeros(typed);
    if (number == QLatin1String("0"))
        return;
    Recordset &customers = *m_session.rsKunden;
    const int numberField = fieldIndex(customers, ColumnId::CustomerNumber);
    // Checked against the session's customer list, not the dialog's filtered clone; on a hit the
    // dialog stays open with the number selected for correction.
    if (CountCustomerNumberMatches(customers, numberField, number) > 0) {
        showInformation(this, resString(TextId::FilingCustomerNumberStart) + number
                                  + resString(TextId::FilingCustomerNumberExistsEnd) + u'\n'
                                  + resString(TextId::EnterDifferentCustomerNumber));
        TextFeld.value(0)->selectAll();
        TextFeld.value(0)->setFocus();
        return;
    }
    QStringList texts;
    // The texts are stored as typed, leading zeros included; only the check used the number
    // without them.
    for (QLineEdit *field : std::as_const(TextFeld))
        texts << field->text();
    // CreateCustomerAndFile gets the clone without a search filter.
    m_customers->setFilter(QString());
    if (!CreateCustomerAndFile(m_session.dbConnection, *m_customers, m_adoPruef, texts))
        showCritical(this, resString(TextId::ErrorTestNotAssigned));
    // Closes after the attempt whether or not the filing worked; a failure was shown just before.
    accept();
}

void FilingDialog::cmdEinpflegenZuordnen()
{
    // A current record exists only on a non-empty list away from BOF and EOF; without one nothing
    // is filed and the error shows.
    const bool customerChosen = m_customers->recordCount() > 0 && !m_customers->bof()
                                && !m_customers->eof();
    const auto ask = [this](const QString &question) { return askYesNo(this, question, false); };
    if (!customerChosen
        || !FileTestUnderCustomer(m_session.dbConnection, m_adoPruef, *m_customers,
                                  FilingVariant::FilingWindow, ask))
        showCritical(this, resString(TextId::ErrorTestNotAssigned));
    accept();
}
