/*
 * Parses a spreadsheet-style header or footer code string into three sections (left, centre,
 * right), each a list of lines made of text runs with their own fonts, then measures and paints
 * them. sections() makes a single pass keeping the current section, the current font and pending
 * text; every change of section or font first flushes the pending text into a run. height() and
 * paint() both call sections() with the page context, so page numbers and the date are filled in
 * anew on each call.
 */
#include "reports/HeaderFooterText.h"

#include "text/Localisation.h"
#include "reports/PageContext.h"
#include "reports/PageUnits.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

double lineHeight(const HeaderFooterText::Line &line, const QFont &baseFont)
{
    // Starting from the base font's height gives an empty line, or one of only small runs, at
    // least the base line height.
    double height = QFontMetricsF(baseFont).height();
    for (const HeaderFooterText::Run &run : line)
        height = std::max(height, QFontMetricsF(run.font).height());
    return height;
}

double lineWidth(const HeaderFooterText::Line &line)
{
    double width = 0;
    for (const HeaderFooterText::Run &run : line)
        width += QFontMetricsF(run.font).horizontalAdvance(run.text);
    return width;
}

double sectionHeight(const HeaderFooterText::Section &section, const QFont &baseFont)
{
    double height = 0;
    for (const HeaderFooterText::Line &line : section)
        height += lineHeight(line, baseFont);
    return height;
}

} // namespace

HeaderFooterText::HeaderFooterText(const QString &text, const QFont &baseFont)
    : m_text(text), m_baseFont(baseFont)
{}

std::array<HeaderFooterText::Section, 3> HeaderFooterText::sections(
    const PageContext &context) const
{
    std::array<Section, 3> result;
    int current = Left;
    QFont font = m_baseFont;
    QString pending;
    // Pending text becomes a run in the font now in force, and a section's first line is only
    // created when it is needed; empty pending text adds no run.
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        if (result[current].isEmpty())
            result[current].append(Line());
        result[current].last().append(Run{pending, font});
        pending.clear();
    };
    // The font goes back to the base font at each section code. Returning to a section adds to its
    // last line: "&Lab&Ccd&Lef" gives the left section one line with the runs "ab" and "ef".
    auto startSection = [&](int section) {
        flush();
        current = section;
        font = m_baseFont;
    };

    const QString text = QString(m_text).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                             .replace(u'\r', u'\n');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A line break makes sure the section has a line, then starts a new one, so text beginning
        // with "\n" gets an empty first line. The font is not reset here.
        if (c == u'\n') {
            flush();
            if (result[current].isEmpty())
                result[current].append(Line());
            result[current].append(Line());
            continue;
        }
        // Ordinary characters, and a lone '&' at the very end, are kept as text.
        if (c != u'&' || i + 1 >= text.size()) {
            pending += c;
            continue;
        }
        const QChar code = text.at(++i);
        switch (code.toUpper().unicode()) {
        case 'L': startSection(Left); break;
        case 'C': startSection(Centre); break;
        case 'R': startSection(Right); break;
        case 'P': pending += QString::number(context.page); break;
        case 'N': pending += QString::number(context.pages); break;
        // The date uses the locale's fixed short date format and the time the locale's short
        // format, both taken from the context's printed timestamp.
        case 'D': pending += context.locale.toString(context.printed.date(),
                                                     fixedShortDateFormat(context.locale));
            break;
        case 'T': pending += context.locale.toString(context.printed.time(),
                                                     QLocale::ShortFormat); break;
        // Flushing before the toggle keeps the text already gathered in the previous style.
        case 'B': flush(); font.setBold(!font.bold()); break;
        case 'I': flush(); font.setItalic(!font.italic()); break;
        case 'U': flush(); font.setUnderline(!font.underline()); break;
        case '&': pending += u'&'; break;
        case '"': {
            const qsizetype end = text.indexOf(u'"', i + 1);
            // Without a closing quote, everything from the '&' to the end of the text is printed
            // literally and parsing stops.
            if (end < 0) {
                pending += text.mid(i - 1);
                i = text.size();
                break;
            }
            flush();
            // Only the family and style hint are taken from the resolved font, so the size set
            // earlier stays in force.
            const QFont chosen = PageUnits::font(text.mid(i + 1, end - i - 1), 1,
                                                 font.bold(), font.italic());
            const int size = font.pixelSize();
            font.setFamily(chosen.family());
            font.setStyleHint(chosen.styleHint());
            font.setPixelSize(size);
            i = end;
            break;
        }
        default:
            // All consecutive digits form the size in points, so "&105" means 105 points, not 10
            // followed by "5". Setting i to the last digit lets the loop's increment continue
            // after the number.
            if (code.isDigit()) {
                qsizetype end = i;
                while (end < text.size() && text.at(end).isDigit())
                    ++end;
                flush();
                font.setPixelSize(qRound(text.mid(i, end - i).toInt() * PageUnits::perPoint));
                i = end - 1;
            } else {
                // An unknown code is printed literally, ampersand included.
                pending += u'&';
                pending += code;
            }
        }
    }
    flush();
    return result;
}

double HeaderFooterText::height(const PageContext &context) const
{
    double height = 0;
    for (const Section &section : sections(context))
        height = std::max(height, sectionHeight(section, m_baseFont));
    return height;
}

void HeaderFooterText::paint(QPainter &painter, const QRectF &band, bool fromTop,
                             const PageContext &context) const
{
    const std::array<Section, 3> all = sections(context);
    painter.save();
    painter.setPen(Qt::black);
    for (int s = Left; s <= Right; ++s) {
        const Section &section = all[s];
        // A header's sections start at the band's top edge. Each footer section ends on the band's
        // bottom edge, so footer sections of different heights all finish on the same line.
        double y = fromTop ? band.top() : band.bottom() - sectionHeight(section, m_baseFont);
        for (const Line &line : section) {
            const double height = lineHeight(line, m_baseFont);
            const double width = lineWidth(line);
            double x = s == Left ? band.left()
                     : s == Right ? band.right() - width
                                  : band.center().x() - width / 2;
            for (const Run &run : line) {
                const QFontMetricsF metrics(run.font);
                painter.setFont(run.font);
                // Each run's baseline sits its font's descent above the bottom of the line.
                painter.drawText(QPointF(x, y + height - metrics.descent()), run.text);
                x += metrics.horizontalAdvance(run.text);
            }
            y += height;
        }
    }
    painter.restore();
}
