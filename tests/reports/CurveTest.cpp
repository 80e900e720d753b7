/*
 * Checks the curve pipeline from stored text to picture. DecodeCurve turns a colon-separated curve
 * text plus the test's end value into bounds, a count and a point list. DrawCurve, PressureChart
 * and FlowChart turn the same text into a CurveChartData with axis, time step, label format and
 * units. paintCurve renders that data into an image or a PDF. Each *_data slot adds rows that
 * QFETCH hands to the slot of the same name, one case per row. The painting cases count pixel
 * colours instead of comparing whole images.
 */
#include "text/StringTable.h"
#include "reports/CurveChartData.h"
#include "model/CurveDecoder.h"
#include "reports/CurvePainter.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using Points = QList<QPointF>;

// Curve texts as the instruments store them, decoded and laid out for drawing.
class CurveTest : public QObject
{
    Q_OBJECT
private slots:
    // The text reads as maximum, minimum, stated count, then samples, all in tenths. In the first
    // row 254 and 240 become 25.4 and 24.0. The three samples plus the end value 25.0, appended as
    // 250, give count 4. An end value outside the stored bounds widens them.
    void decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("endValue");
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pointList");
        QTest::newRow("three samples")
            << "254:240:3:240:247:254:" << 25.0f << "de_DE" << true << 25.4 << 24.0 << 4
            << "240:247:254:250:";
        QTest::newRow("end value raises the maximum")
            << "254:240:3:240:247:254:" << 26.5f << "de_DE" << true << 26.5 << 24.0 << 4
            << "240:247:254:265:";
        QTest::newRow("end value lowers the minimum")
            << "254:240:3:240:247:254:" << 23.0f << "de_DE" << true << 25.4 << 23.0 << 4
            << "240:247:254:230:";
        // Under German rules both 107,5 and 107.5 give 10.75, and the point list is written back
        // with the locale's comma.
        QTest::newRow("fractional tenths, German separator")
            << "110:105:3:105:110:107,5:" << 10.75f << "de_DE" << true << 11.0 << 10.5 << 4
            << "105:110:107,5:107,5:";
        QTest::newRow("point separator read under German rules")
            << "110:105:3:105:110:107.5:" << 10.75f << "de_DE" << true << 11.0 << 10.5 << 4
            << "105:110:107,5:107,5:";
        // Under en_US the bounds -5 and -20 become -0.5 and -2.0, and the end value -1.0 is
        // appended as -10.
        QTest::newRow("negative values")
            << "-5:-20:2:-20:-5:" << -1.0f << "en_US" << true << -0.5 << -2.0 << 3
            << "-20:-5:-10:";
        QTest::newRow("empty text") << "" << 1.0f << "de_DE" << false << 0.0 << 0.0 << 0 << "";
        // A single sample counts as 1 but yields no points and no appended end value, so there is
        // no line to draw.
        QTest::newRow("one sample keeps no points")
            << "200:200:1:200:" << 20.0f << "de_DE" << true << 20.0 << 20.0 << 1 << "";
        QTest::newRow("no samples") << "0:0:0:" << 0.0f << "de_DE" << true << 0.0 << 0.0 << 0
                                    << "";
        // Text cut off after the count still gives valid bounds, with no samples read.
        QTest::newRow("truncated after the count")
            << "254:240:3" << 25.0f << "de_DE" << true << 25.4 << 24.0 << 0 << "";
        // The stated count only limits reading: 5 stated with 2 present gives those 2 plus the end
        // value.
        QTest::newRow("fewer samples than the count")
            << "254:240:5:240:247:" << 25.0f << "de_DE" << true << 25.4 << 24.0 << 3
            << "240:247:250:";
        // A lower stated count stops reading early: 254 is ignored although it follows.
        QTest::newRow("more samples than the count")
            << "254:240:2:240:247:254:" << 25.0f << "de_DE" << true << 25.4 << 24.0 << 3
            << "240:247:250:";
        // Reading stops at the first sample that is not a number, and the one sample before it
        // behaves like the single-sample row.
        QTest::newRow("non-numeric sample ends the list")
            << "254:240:4:240:x7:254:251:" << 25.0f << "de_DE" << true << 25.4 << 24.0 << 1
            << "";
        // Unreadable or empty bounds are taken from the points, the end value included.
        QTest::newRow("unreadable bounds come from the points")
            << "abc::3:240:247:254:" << 25.0f << "de_DE" << true << 25.4 << 24.0 << 4
            << "240:247:254:250:";
        QTest::newRow("non-numeric count") << "254:240:drei:240:" << 25.0f << "de_DE" << false
                                           << 0.0 << 0.0 << 0 << "";
        QTest::newRow("garbage") << "::::" << 25.0f << "de_DE" << false << 0.0 << 0.0 << 0
                                 << "";
        // Stored bounds narrower than the points are widened to cover them.
        QTest::newRow("points outside the stated bounds")
            << "250:245:3:240:247:254:" << 25.0f << "de_DE" << true << 25.4 << 24.0 << 4
            << "240:247:254:250:";
        // A count far beyond the integer range only reads what is present, one sample here.
        QTest::newRow("huge count") << "10:10:1e300:10:" << 1.0f << "de_DE" << true << 1.0
                                    << 1.0 << 1 << "";
    }
    void decode()
    {
        QFETCH(QString, text);
        QFETCH(float, endValue);
        QFETCH(QString, localeName);
        const Curve curve = DecodeCurve(text, endValue, QLocale(localeName));
        QTEST(curve.valid, "valid");
        // In invalid rows the other columns are not compared, so their values there carry no
        // meaning.
        if (!curve.valid)
            return;
        QTEST(curve.maximum, "maximum");
        QTEST(curve.minimum, "minimum");
        QTEST(curve.count, "count");
        QTEST(curve.pointList, "pointList");
        // Every point in pointList ends with a colon, so the colon count must equal the number of
        // decoded points.
        QCOMPARE(curve.points.size(), curve.pointList.count(u':'));
    }

    // measuringTime is in seconds and the x axis in minutes. 120 s over four points gives three
    // steps of 2/3 min, and 60 s over three points gives 0.5. Axis bounds pad the data by kind: a
    // flat 20.0 becomes 19.8..20.2 for kind 0 but 18..22 for kind 1.
    void chart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("measuringTime");
        QTest::addColumn<int>("testKind");
        QTest::addColumn<float>("endValue");
        QTest::addColumn<double>("axisMaximum");
        QTest::addColumn<double>("axisMinimum");
        QTest::addColumn<double>("xStep");
        QTest::addColumn<Points>("points");
        QTest::addColumn<QString>("topLabel");
        // The tight qFuzzyCompare below only accepts 0.6667 and 1.3334 and 2.0001 if this step is
        // carried to four decimals and the points sit at its whole multiples.
        QTest::newRow("serviceability test")
            << "254:240:3:240:247:254:" << 120 << 0 << 25.0f << 25.9 << 23.5 << 0.6667
            << Points{{0, 24.0}, {0.6667, 24.7}, {1.3334, 25.4}, {2.0001, 25.0}} << "25,9";
        QTest::newRow("flat curve, tenths")
            << "200:200:2:200:200:" << 60 << 0 << 20.0f << 20.2 << 19.8 << 0.5
            << Points{{0, 20}, {0.5, 20}, {1, 20}} << "20,2";
        QTest::newRow("flat curve, load test")
            << "200:200:2:200:200:" << 60 << 1 << 20.0f << 22.0 << 18.0 << 0.5
            << Points{{0, 20}, {0.5, 20}, {1, 20}} << "22";
        QTest::newRow("load test, half to even")
            << "500:490:2:490:500:" << 600 << 1 << 50.0f << 52.0 << 48.0 << 5.0
            << Points{{0, 49}, {5, 50}, {10, 50}} << "52";
        QTest::newRow("load test, wide range")
            << "1100:1000:2:1100:1000:" << 180 << 1 << 100.0f << 113.0 << 97.0 << 1.5
            << Points{{0, 110}, {1.5, 100}, {3, 100}} << "113";
        QTest::newRow("tightness test, narrow range, half to even")
            << "201:200:2:200:201:" << 60 << 2 << 20.1f << 20.2 << 19.8 << 0.5
            << Points{{0, 20}, {0.5, 20.1}, {1, 20.1}} << "20,2";
        QTest::newRow("regulator test keeps its own label format")
            << "254:240:3:240:247:254:" << 120 << 3 << 25.0f << 25.9 << 23.5 << 0.6667
            << Points{{0, 24.0}, {0.6667, 24.7}, {1.3334, 25.4}, {2.0001, 25.0}} << "25,9";
        QTest::newRow("negative values")
            << "-50:-200:2:-200:-50:" << 60 << 0 << -10.0f << -2.3 << -22.7 << 0.5
            << Points{{0, -20}, {0.5, -5}, {1, -10}} << "-2,3";
        // Without a known time the points are spread evenly over one unit: four points, step 1/3.
        QTest::newRow("measuring time 0 spreads the points")
            << "254:240:3:240:247:254:" << 0 << 0 << 25.0f << 25.9 << 23.5 << 1.0 / 3
            << Points{{0, 24.0}, {1.0 / 3, 24.7}, {2.0 / 3, 25.4}, {1, 25.0}} << "25,9";
        // -30000 fits a qint16 and is treated like a measuring time of 0.
        QTest::newRow("overflowed measuring time spreads the points")
            << "254:240:3:240:247:254:" << -30000 << 0 << 25.0f << 25.9 << 23.5 << 1.0 / 3
            << Points{{0, 24.0}, {1.0 / 3, 24.7}, {2.0 / 3, 25.4}, {1, 25.0}} << "25,9";
        // One sample still gives an axis and a top label, but a step of 0 and no points.
        QTest::newRow("one sample: axis, no line")
            << "200:200:1:200:" << 60 << 0 << 20.0f << 20.2 << 19.8 << 0.0 << Points{}
            << "20,2";
        // Swapped stored bounds must give the same chart as the correctly ordered text.
        QTest::newRow("bounds stored the wrong way round")
            << "240:254:3:240:247:254:" << 120 << 0 << 25.0f << 25.9 << 23.5 << 0.6667
            << Points{{0, 24.0}, {0.6667, 24.7}, {1.3334, 25.4}, {2.0001, 25.0}} << "25,9";
    }
    void chart()
    {
        QFETCH(QString, text);
        QFETCH(int, measuringTime);
        QFETCH(int, testKind);
        QFETCH(float, endValue);
        QFETCH(double, axisMaximum);
        QFETCH(double, axisMinimum);
        QFETCH(double, xStep);
        QFETCH(Points, points);
        QFETCH(QString, topLabel);
        // Every row uses German rules, so the expected labels carry a comma.
        const CurveChartData chart = DrawCurve(text, qint16(measuringTime), QStringLiteral("T"),
                                               testKind, endValue, QLocale(QLocale::German));
        QCOMPARE(chart.title, QStringLiteral("T"));
        QCOMPARE(chart.axis.maximum, axisMaximum);
        QCOMPARE(chart.axis.minimum, axisMinimum);
        QCOMPARE(chart.axis.majorDivisions, 4);
        QCOMPARE(chart.axis.minorDivisions, 2);
        // qFuzzyCompare cannot compare against zero, so both sides are shifted by 1. This lets an
        // x of 0 and a step of 0 be compared.
        QVERIFY(qFuzzyCompare(chart.xStep + 1, xStep + 1));
        QCOMPARE(chart.points.size(), points.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            QVERIFY2(qFuzzyCompare(chart.points.at(i).x() + 1, points.at(i).x() + 1),
                     qPrintable(QString::number(chart.points.at(i).x())));
            QVERIFY(qFuzzyCompare(chart.points.at(i).y(), points.at(i).y()));
        }
        // The top label follows the kind's format: one decimal for kinds 0, 2 and 3 in these rows,
        // none for kind 1 (22, 52, 113).
        QCOMPARE(chart.valueLabel(chart.axis.maximum), topLabel);
        if (!points.isEmpty())
            QVERIFY(chart.timeAxisMinutes >= chart.points.last().x());
        // A measuring time of 0 or below counts as unknown.
        QCOMPARE(chart.timeKnown, measuringTime > 0);
    }

    // Kind 3 shows as many decimals as needed (24,25), kind 2 always one (24,0), and kind 1 none.
    // A tiny negative value rounds to 0,0 without a minus sign.
    void labelFormats_data()
    {
        QTest::addColumn<int>("testKind");
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("kind 0, German") << 0 << "de_DE" << 23.5 << "23,5";
        QTest::newRow("kind 0, English") << 0 << "en_US" << 23.5 << "23.5";
        QTest::newRow("kind 2, whole number") << 2 << "de_DE" << 24.0 << "24,0";
        QTest::newRow("kind 1") << 1 << "de_DE" << 48.0 << "48";
        QTest::newRow("kind 3, as needed") << 3 << "de_DE" << 24.25 << "24,25";
        QTest::newRow("no negative zero") << 0 << "de_DE" << -0.00001 << "0,0";
    }
    void labelFormats()
    {
        QFETCH(int, testKind);
        QFETCH(QString, localeName);
        QFETCH(double, value);
        // The curve text is the same in every row, so only kind and locale vary the label.
        const CurveChartData chart = DrawCurve(QStringLiteral("10:0:2:0:10:"), 60, QString(),
                                               testKind, 1.0f, QLocale(localeName));
        QTEST(chart.valueLabel(value), "label");
    }

    // "broken text" has bounds but no count, so no line is expected, while frame, grid and labels
    // must still be drawn.
    void paintsIntoImageAndPdf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("measuringTime");
        QTest::addColumn<bool>("line");
        QTest::newRow("curve") << "254:240:3:240:247:254:" << 120 << true;
        QTest::newRow("measuring time 0") << "254:240:3:240:247:254:" << 0 << true;
        QTest::newRow("one sample") << "200:200:1:200:" << 60 << false;
        QTest::newRow("broken text") << "254:240:" << 60 << false;
    }
    void paintsIntoImageAndPdf()
    {
        QFETCH(QString, text);
        QFETCH(int, measuringTime);
        QFETCH(bool, line);
        const CurveChartData chart = DrawCurve(text, qint16(measuringTime),
                                               QStringLiteral("Druckkurve"), 0, 25.0f,
                                               QLocale(QLocale::German));
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own block so painting has ended before the pixels are read.
            QPainter painter(&image);
            paintCurve(painter, image.rect(), chart);
        }
        // The curve is drawn in blue; grid, frame and labels are grey or black.
        int bluePixels = 0;
        int darkPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                bluePixels += colour.blue() > 150 && colour.red() < 100;
                darkPixels += colour.lightness() < 80;
            }
        }
        // Rows without a line must stay at or below 100 such pixels.
        QCOMPARE(bluePixels > 100, line);
        // Frame, grid and labels alone exceed 500 dark pixels, even for broken text.
        QVERIFY(darkPixels > 500);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("curve.pdf"));
        {
            // Leaving this block destroys the painter and then the writer, which completes the
            // file before it is opened for reading.
            QPdfWriter pdf(path);
            QPainter painter(&pdf);
            // The target is the upper half of the page, in the writer's device units.
            paintCurve(painter, QRectF(0, 0, pdf.width(), pdf.height() / 2.0), chart);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("%PDF"));
        QVERIFY(content.size() > 2000);
    }

    // Both curves carry their units: the values' on the value axis, minutes on the time axis.
    void chartsCarryTheirUnits()
    {
        // German strings are loaded so the unit texts compare against their German forms.
        StringTable::setLanguage(QStringLiteral("de"));
        const QString curve = QStringLiteral("254:240:3:240:247:254:");
        const CurveChartData pressure = PressureChart(curve, 120, QStringLiteral("P"), 0, 25.0f);
        QCOMPARE(pressure.valueAxisTitle, QStringLiteral("mbar"));
        QCOMPARE(pressure.timeAxisTitle, QStringLiteral("min"));
        const CurveChartData flow = FlowChart(curve, 120, QStringLiteral("F"), 0, 2.0f);
        QCOMPARE(flow.valueAxisTitle, QStringLiteral("l / h"));
        QCOMPARE(flow.timeAxisTitle, QStringLiteral("min"));
        // Without a measuring time the time axis has no numbers, so no unit either.
        QVERIFY(PressureChart(curve, 0, QStringLiteral("P"), 0, 25.0f).timeAxisTitle.isEmpty());

        // sideBySide splits a rectangle into two halves of equal size with a gap between them.
        // Here the rectangle spans 10 to 1020, so the left half starts at 10 and the right half
        // ends at 1020.
        const auto [left, right] = sideBySide(QRectF(10, 20, 1010, 300));
        QCOMPARE(left.size(), right.size());
        QCOMPARE(left.left(), 10.0);
        QCOMPARE(right.right(), 1020.0);
        QVERIFY(left.right() < right.left());
    }

    // A painter that starts with a light pen (a widget's under a dark palette) still writes
    // the title and the units in black on the chart's white.
    void textsReadOnAnyPalette()
    {
        const CurveChartData chart = PressureChart(QStringLiteral("254:240:3:240:247:254:"), 120,
                                                   QStringLiteral("Druckkurve"), 0, 25.0f);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // A white starting pen would leave text invisible on the white image unless the chart
            // sets its own text colour.
            painter.setPen(Qt::white);
            paintCurve(painter, image.rect(), chart);
        }
        int darkInTitle = 0;
        // The top 25 rows hold the title. More than 30 dark pixels there means it was written in a
        // dark colour.
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < image.width(); ++x)
                darkInTitle += image.pixelColor(x, y).lightness() < 80;
        }
        QVERIFY2(darkInTitle > 30, qPrintable(QString::number(darkInTitle)));
    }

    // A 3x3 target is too small for a chart, so paintCurve must leave it untouched.
    void tinyTargetsDrawNothing()
    {
        const CurveChartData chart = DrawCurve(QStringLiteral("254:240:3:240:247:254:"), 120,
                                               QStringLiteral("T"), 0, 25.0f);
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintCurve(painter, image.rect(), chart);
        // The painter must end before its device's pixels are read.
        painter.end();
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));
    }
};

// QTEST_MAIN provides main(). The moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(CurveTest)
#include "CurveTest.moc"
