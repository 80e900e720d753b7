#pragma once

#include <QUrl>

#include <functional>

class QWidget;

// Opens the document with the desktop's viewer. A missing file, a machine without a program for
// the file's type and a failed start are answered with a warning that names the file.
void OpenDocument(QWidget *parent, const QString &path);
// Opens the address in the desktop's browser; a machine without one and a failed start are
// answered with a warning.
void OpenWebSite(QWidget *parent, const QUrl &address);

// The desktop's program for a file type ("application/pdf") or an address scheme
// ("x-scheme-handler/https"), empty when there is none. By
// default asked of xdg-mime; tests install their own answer (an empty function restores it).
using DocumentHandlerLookup = std::function<QString(const QString &mimeType)>;
void setDocumentHandlerLookup(DocumentHandlerLookup lookup);
