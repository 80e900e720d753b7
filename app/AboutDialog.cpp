/*
 * Builds a frameless, round about box and the support-info dialog behind its second button. The
 * constructor lays out fixed labels, an empty library label and two buttons. setBusLibrary later
 * fills that label through busLibraryText. showSupportInfo shows only the lines stored through
 * setSupportInfo by the time it runs, and builds a separate modal dialog from them on every click.
 */
#include "app/AboutDialog.h"

#include "widgets/LocaleFont.h"
#include "settings/WindowSections.h"

#include "text/StringTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QVBoxLayout>

namespace {

// Width and height of the dialog in pixels; the same value sizes the elliptical mask, so the
// window shows as a circle 241 pixels across.
constexpr int diameter = 241;

// Every text line of the box is made here: centred and word-wrapped for the narrow round window,
// and given an object name from the Latin-1 name passed in.
QLabel *centredLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QLatin1String(WindowSection::AboutDialog));
    setWindowTitle(QStringLiteral("Info VelmoraProjekt"));
    setFixedSize(diameter, diameter);
    // The mask hides everything outside the circle inscribed in the fixed square, corners
    // included; the layout margins below keep the labels and buttons inside the visible round
    // part.
    setMask(QRegion(0, 0, diameter, diameter, QRegion::Ellipse));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 24);
    auto *picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/pictures/lumetra4.svg")).pixmap(48, 48));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    layout->addWidget(centredLabel(QStringLiteral("Lumetra 4 Desktop"), this, "lblTitle"));
    layout->addWidget(centredLabel(QStringLiteral("Version ") + QStringLiteral(LUMETRA4_VERSION),
                                   this, "lblVersion"));
    layout->addWidget(centredLabel(QStringLiteral("Copyright © Quennel Velmora GmbH"), this,
                                   "lblCopyright"));
    // Left empty here; setBusLibrary fills it, and it stays empty if that is never called.
    lblDLL = centredLabel(QString(), this, "lblDLL");
    layout->addWidget(lblDLL);
    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *cmdSysInfo = new QPushButton(resString(TextId::AboutSystemInfoButton), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(cmdSysInfo, &QPushButton::clicked, this, &AboutDialog::showSupportInfo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    layout->addLayout(buttons);

    ApplyLocaleFont(this, true);
}

// Splits the number into hundreds and the remainder, the remainder padded to two digits: 1203
// gives V12.03, and 7 gives V0.07.
QString AboutDialog::busLibraryText(const QString &componentName, int versionNr)
{
    return componentName + QStringLiteral(" V%1.%2")
                               .arg(versionNr / 100)
                               .arg(versionNr % 100, 2, 10, QLatin1Char('0'));
}

// A modal dialog on the stack; the widgets it owns go with it when exec returns. The text is
// read-only and unwrapped, so each stored line stays one line.
void AboutDialog::showSupportInfo()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmSystemInfo"));
    dialog.setWindowTitle(resString(TextId::SupportInfoTitle));
    auto *text = new QPlainTextEdit(m_supportInfo.join(u'\n'), &dialog);
    text->setObjectName(QStringLiteral("txtSystemInfo"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setAccessibleName(resString(TextId::SupportInfoTitle));
    auto *copy = new QPushButton(resString(TextId::SupportInfoCopy), &dialog);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    // The lambda reads the editor at click time, so the clipboard gets the whole text, not a
    // selection.
    connect(copy, &QPushButton::clicked, &dialog,
            [text] { QGuiApplication::clipboard()->setText(text->toPlainText()); });
    auto *close = new QPushButton(QStringLiteral("OK"), &dialog);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addLayout(buttons);
    const QFontMetrics metrics(text->font());
    // The whole dialog is sized from the editor's font: as wide as 72 'x' characters and 22 line
    // heights tall.
    dialog.resize(metrics.horizontalAdvance(QString(72, u'x')), metrics.lineSpacing() * 22);
    dialog.exec();
}

void AboutDialog::setBusLibrary(const QString &componentName, int versionNr)
{
    lblDLL->setText(busLibraryText(componentName, versionNr));
}
