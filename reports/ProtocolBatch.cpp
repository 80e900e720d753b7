/*
 * Prints the protocols of many tests as one paged document. Construction checks every test's
 * template and keeps the indexes of the tests that have one. Pages are built only when they are
 * painted, and only the most recently built protocol is kept.
 */
#include "reports/ProtocolBatch.h"

#include "database/Recordset.h"

#include "reports/FilledTemplate.h"
#include "reports/PageContext.h"
#include "reports/ProtocolBuilder.h"

ProtocolBatch::Tests ProtocolBatch::Tests::of(const QList<Test> &list)
{
    // The lambda captures the list by value; the curves argument is ignored because the stored
    // tests are already complete.
    return {int(list.size()), [list](int index, Test::Curves) { return list.at(index); }};
}

ProtocolBatch::Tests ProtocolBatch::Tests::of(std::shared_ptr<Recordset> list)
{
    return {list->recordCount(), [list](int index, Test::Curves curves) {
                // The row is selected before it is read, and the shared pointer keeps the
                // recordset alive as long as the closure.
                list->move(index);
                return Test::fromRecordset(*list, curves);
            }};
}

ProtocolBatch::ProtocolBatch(ProtocolBuilder &builder, Tests tests, int copies, bool landscape)
    : m_builder(builder)
    , m_tests(std::move(tests))
    , m_copies(qMax(1, copies))
    , m_landscape(landscape)
{
    // Tests are read without curves here, so checking a long list stays cheap; check() throws on a
    // faulty template, which ends construction before any page exists.
    for (int index = 0; index < m_tests.count; ++index) {
        if (m_builder.check(m_tests.at(index, Test::Curves::Skip)))
            m_printed.push_back(index);
    }
}

ProtocolBatch::~ProtocolBatch() = default;

const FilledTemplate &ProtocolBatch::protocol(int test) const
{
    // Consecutive copies map to the same test, so each protocol is built once: with copies 3,
    // pages 0 to 2 show test 0 and page 3 shows test 1.
    if (test != m_builtTest) {
        m_built = m_builder.build(m_tests.at(m_printed.at(size_t(test)), Test::Curves::Read));
        m_built->setLandscape(m_landscape);
        m_builtTest = test;
    }
    return *m_built;
}

PageSetup ProtocolBatch::pageSetup() const
{
    // With no printable test, the default paper is used in the chosen orientation.
    if (m_printed.empty()) {
        PageSetup setup;
        setup.landscape = m_landscape;
        return setup;
    }
    // The first protocol's setup serves the whole batch.
    return protocol(0).pageSetup();
}

void ProtocolBatch::paintPage(QPainter &painter, const QRectF &paper, int index,
                              const PageContext &context) const
{
    // Each protocol is painted as page 1 of 1, whatever its position in the batch.
    PageContext single = context;
    single.page = 1;
    single.pages = 1;
    protocol(index / m_copies).paintPage(painter, paper, 0, single);
}
