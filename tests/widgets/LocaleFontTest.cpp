/*
 * Tests how the locale font helpers set a font's family. SetFontCharset keeps a font's own family
 * when its last argument is false and takes the dialog family when it is true; a locale whose font
 * table names a family gets that family at 9 points instead. ApplyLocaleFont always gives the
 * window itself the dialog family, and gives its children that family only when its argument is
 * true.
 */
#include "widgets/LocaleFont.h"

#include <QFont>
#include <QLabel>
#include <QTest>
#include <QWidget>

class LocaleFontTest : public QObject
{
    Q_OBJECT
private slots:
    void charset()
    {
        QFont font(QStringLiteral("Serif"));
        // 1031 is German in localeFontFor's table, which names no family, so only the flag decides
        // the family.
        SetFontCharset(font, 1031, false);
        QCOMPARE(font.family(), QStringLiteral("Serif"));
        SetFontCharset(font, 1031, true);
        QCOMPARE(font.family(), dialogFontFamily());
        // A Japanese locale gets its own font at 9 points even with the dialog font asked for.
        SetFontCharset(font, 1041, true);
        QCOMPARE(font.family(), QStringLiteral("Noto Sans CJK JP"));
        QCOMPARE(font.pointSize(), 9);
    }

    void windowAlwaysGetsTheDialogFamily()
    {
        QWidget window;
        window.setFont(QFont(QStringLiteral("Serif")));
        auto *label = new QLabel(&window);
        label->setFont(QFont(QStringLiteral("Serif")));
        // With false, only the window's own font changes; the label keeps Serif until the call
        // with true.
        QVERIFY(ApplyLocaleFont(&window, false));
        QCOMPARE(window.font().family(), dialogFontFamily());
        QCOMPARE(label->font().family(), QStringLiteral("Serif"));
        QVERIFY(ApplyLocaleFont(&window, true));
        QCOMPARE(label->font().family(), dialogFontFamily());
    }
};

QTEST_MAIN(LocaleFontTest)
#include "LocaleFontTest.moc"
