/*
 * Keeps a single pending RuntimeError in file-scope state. raise stores it, and ShowError hands a
 * title and a message built from it to the current presenter, then clears it. Unless setPresenter
 * chose another, the presenter writes both to stderr.
 */
#include "core/ErrorReport.h"

#include "text/StringTable.h"

#include <cstdio>

namespace {

class StderrPresenter : public ErrorPresenter
{
public:
    void presentError(const QString &title, const QString &message) override
    {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(title), qPrintable(message));
    }
};

StderrPresenter stderrPresenter;
ErrorPresenter *presenter = &stderrPresenter;
RuntimeError pending;

} // namespace

void ErrorReport::raise(qint32 number, const QString &source, const QString &description)
{
    pending = RuntimeError{number, source, description};
}

void ErrorReport::raise(const RuntimeError &error)
{
    pending = error;
}

const RuntimeError &ErrorReport::current()
{
    return pending;
}

void ErrorReport::clear()
{
    pending = RuntimeError{};
}

QString ErrorReport::title()
{
    return QStringLiteral("Lumetra 4 Desktop") + resString(TextId::ErrorTitleSuffix);
}

// Builds three lines, where, number and description, each after its string-table label.
QString ErrorReport::messageText(const RuntimeError &error)
{
    return resString(TextId::ErrorReportWhere) + error.source + u'\n'
           + resString(TextId::ErrorReportNumber) + QString::number(error.number) + u'\n'
           + resString(TextId::ErrorReportDescription) + error.description;
}

void ErrorReport::ShowError()
{
    // Number 0 means no error, so nothing is presented.
    if (pending.number != 0) {
        const RuntimeError error = pending;
        clear(); // before presenting: a modal box may run handlers that raise again
        presenter->presentError(title(), messageText(error));
    }
    // Clearing again drops any error raised while presenting.
    clear();
}

void ErrorReport::ShowError(const RuntimeError &error)
{
    raise(error);
    ShowError();
}

void ErrorReport::setPresenter(ErrorPresenter *newPresenter)
{
    presenter = newPresenter ? newPresenter : &stderrPresenter;
}
