/*
 * Builds a frameless, stay-on-top start-up window holding one picture chosen by language number,
 * and can keep it in front for a set time while events still run.
 */
#include "app/SplashScreen.h"

#include "widgets/LocaleFont.h"
#include "settings/WindowSections.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

SplashScreen::SplashScreen(int languageNo, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QLatin1String(WindowSection::SplashScreen));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picture = new QLabel(this);
    // The label's name follows the same languageNo == 1 test as pictureFor, so both pick German
    // together.
    picture->setObjectName(languageNo == 1 ? QStringLiteral("ImageGerman")
                                           : QStringLiteral("ImageEnglish"));
    picture->setPixmap(QIcon(pictureFor(languageNo)).pixmap(480, 260));
    layout->addWidget(picture);
    ApplyLocaleFont(this, false);
}

QString SplashScreen::pictureFor(int languageNo)
{
    return languageNo == 1 ? QStringLiteral(":/pictures/splash_de.svg")
                           : QStringLiteral(":/pictures/splash_en.svg");
}

void SplashScreen::holdOnTop(int milliseconds)
{
    // The stays-on-top hint keeps the splash above the main window while events run.
    raise();
    // The local loop quits when the single-shot timer fires, so the caller waits the given time
    // while painting and other events go on.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void SplashScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Raising again after each resize keeps the splash in front once its size changes.
    raise();
}
