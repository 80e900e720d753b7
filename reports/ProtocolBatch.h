#pragma once

#include "reports/PagedDocument.h"
#include "model/Test.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

class FilledTemplate;
class Recordset;
class ProtocolBuilder;

// The protocols of a list of tests as one printed document: each test's page `copies` times
// in a row, then the next test. The printer is asked for one copy, so every page is printed
// exactly as often as chosen. Tests are read and pages built as they are printed, so a long
// list needs the memory of one protocol; every template is read and checked before the first page, so a
// faulty template stops the run before anything is printed.
class ProtocolBatch : public PagedDocument
{
public:
    // The tests to print, read one at a time: their number, and the test at an index, with
    // its curves or only what chooses its template.
    struct Tests
    {
        int count = 0;
        std::function<Test(int index, Test::Curves curves)> at;

        static Tests of(const QList<Test> &list);
        // The rows a tests list shows, in its order; the list is the batch's own.
        static Tests of(std::shared_ptr<Recordset> list);
    };

    // Throws RuntimeErrorException (see ProtocolBuilder::build). Tests of a kind without a
    // protocol are left out.
    ProtocolBatch(ProtocolBuilder &builder, Tests tests, int copies = 1, bool landscape = false);
    ProtocolBatch(ProtocolBuilder &builder, const QList<Test> &tests, int copies = 1,
                  bool landscape = false)
        : ProtocolBatch(builder, Tests::of(tests), copies, landscape)
    {}
    ~ProtocolBatch() override;

    int protocolCount() const { return int(m_printed.size()); }

    PageSetup pageSetup() const override;
    int pageCount() const override { return protocolCount() * m_copies; }
    void paintPage(QPainter &painter, const QRectF &paper, int index,
                   const PageContext &context) const override;

private:
    const FilledTemplate &protocol(int test) const;

    ProtocolBuilder &m_builder;
    Tests m_tests;
    std::vector<int> m_printed; // the indexes of the tests that have a protocol
    int m_copies;
    bool m_landscape;
    mutable int m_builtTest = -1;
    mutable std::unique_ptr<FilledTemplate> m_built;
};
