#include "widgets/AltLetters.h"

#include <QAction>
#include <QMenuBar>

QChar AltLetters::marked(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1);
    }
    return {};
}

QString AltLetters::ofMenuBar(const QMenuBar *menuBar)
{
    QString letters;
    if (!menuBar)
        return letters;
    for (const QAction *menu : menuBar->actions()) {
        const QChar letter = marked(menu->text());
        if (!letter.isNull())
            letters += letter.toUpper();
    }
    return letters;
}

void AltLetters::assign(const QList<QAction *> &actions, QString taken)
{
    const QChar ampersand(0x1); // stands for "&&" while the mark is moved
    for (QAction *action : actions) {
        QString plain = action->text();
        plain.replace(QLatin1String("&&"), QString(ampersand));
        const qsizetype markedAt = plain.indexOf(u'&');
        plain.remove(u'&');
        const auto isFree = [&taken](QChar c) {
            return c.isLetter() && !taken.contains(c.toUpper());
        };
        qsizetype chosen = -1;
        if (markedAt >= 0 && markedAt < plain.size() && isFree(plain.at(markedAt)))
            chosen = markedAt;
        for (qsizetype i = 0; chosen < 0 && i < plain.size(); ++i) {
            if (isFree(plain.at(i)))
                chosen = i;
        }
        QString text = plain;
        if (chosen >= 0) {
            taken += plain.at(chosen).toUpper();
            text = plain.left(chosen) + u'&' + plain.mid(chosen);
            action->setShortcut(QKeySequence(QStringLiteral("Alt+") + plain.at(chosen).toUpper()));
        } else {
            action->setShortcut({});
        }
        action->setText(text.replace(ampersand, QLatin1String("&&")));
    }
}
