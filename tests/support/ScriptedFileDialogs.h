#pragma once

#include "widgets/FileDialogs.h"

#include <QDir>
#include <QFileInfo>

#include <QStringList>

// Answers file dialogs from a list (cancel when it runs out) and records their titles;
// installs itself for its lifetime.
class ScriptedFileDialogs : public FileDialogs
{
public:
    ScriptedFileDialogs() { FileDialogs::install(this); }
    ~ScriptedFileDialogs() override { FileDialogs::install(nullptr); }

    QString saveFileName(QWidget *, const QString &title, const QString &proposed,
                         const QString &) override
    {
        titles << title;
        proposals << proposed;
        folders << QFileInfo(proposed).absolutePath() + u'/';
        foldersExisted << QFileInfo(proposed).absoluteDir().exists();
        return next();
    }
    QString openFileName(QWidget *, const QString &title, const QString &folder,
                         const QString &) override
    {
        titles << title;
        folders << folder;
        foldersExisted << QDir(folder).exists();
        return next();
    }
    QString folder(QWidget *, const QString &title, const QString &) override
    {
        titles << title;
        return next();
    }

    QStringList answers;
    QStringList titles;
    QStringList proposals;
    // The folder each file dialog starts in, and whether it existed when the dialog opened.
    QStringList folders;
    QList<bool> foldersExisted;

private:
    QString next() { return answers.isEmpty() ? QString() : answers.takeFirst(); }
};
