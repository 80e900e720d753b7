/*
 * Builds the process's table of numbered interface texts. instance() creates the table on first
 * use from languageFromEnvironment, which reads the locale variables, turns them into a candidate
 * list and passes that list to chooseLanguage; tableFor maps each locale name to a table code. The
 * constructor parses that language's resource, and for any language other than "en" it also parses
 * the English one as a fallback. text() looks in the language's own texts first, then in the
 * fallback, and yields empty text when neither has the number.
 */
#include "text/StringTable.h"

#include <QFile>
#include <QStringDecoder>
#include <memory>

namespace {

// The only table instance() hands out. setLanguage replaces it, so a reference that instance()
// returned before that call no longer refers to a live table.
std::unique_ptr<StringTable> current;

// A backslash followed by n or t becomes a newline or a tab, and any other escaped character
// stands for itself, so "a\\tb" becomes "a<TAB>b" and "\\\\" becomes one backslash. A lone
// backslash at the very end is kept.
QString unescape(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            result += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            result += text[i];
        }
    }
    return result;
}

QHash<int, QString> loadResource(const QString &language)
{
    // A missing resource gives an empty hash, so every lookup falls through to the English
    // fallback.
    QFile file(StringTable::resourcePath(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return StringTable::parse(file.readAll());
}

// Maps a POSIX locale name such as "de_AT.UTF-8" or "en_GB" to one of our tables.
QString tableFor(const QString &localeName)
{
    // Drops the encoding and the modifier: "de_AT.UTF-8" becomes "de_AT" and "sr_RS@latin" becomes
    // "sr_RS". Hyphens are then treated as underscores, so "en-GB" becomes "en_GB".
    QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    name.replace(u'-', u'_');
    const QString lang = name.section(u'_', 0, 0).toLower();
    const QString region = name.section(u'_', 1, 1).toUpper();
    // English is the only language split by region: "en_GB" keeps its own table, while "en_US" and
    // plain "en" get "en".
    if (lang == QLatin1String("en"))
        return region == QLatin1String("GB") ? QStringLiteral("en_GB") : QStringLiteral("en");
    // Every other language drops its region, so "de_AT" gives "de"; a language without a table
    // gives empty text.
    if (StringTable::languages().contains(lang))
        return lang;
    return {};
}

} // namespace

const QStringList &StringTable::languages()
{
    static const QStringList codes{"de", "en", "en_GB", "it", "pl", "hu", "sl", "hr", "cs"};
    return codes;
}

QString StringTable::resourcePath(const QString &language)
{
    return QStringLiteral(":/strings/%1.tsv").arg(language);
}

QString StringTable::chooseLanguage(const QString &override, const QStringList &uiLanguages)
{
    // An override wins even when it names no table; in that case the result is English, and the
    // environment is not consulted.
    if (!override.isEmpty())
        return tableFor(override).isEmpty() ? QStringLiteral("en") : tableFor(override);
    // Only the first non-empty candidate is looked at. LANGUAGE "fr:de" gives English and never
    // reaches the "de".
    for (const QString &candidate : uiLanguages) {
        if (candidate.isEmpty())
            continue;
        // The first language the user named decides, as it does for the rest of the desktop;
        // one we do not speak falls back to English.
        const QString table = tableFor(candidate);
        return table.isEmpty() ? QStringLiteral("en") : table;
    }
    return QStringLiteral("en");
}

QString StringTable::languageFromEnvironment()
{
    QStringList ui = qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts);
    // LANGUAGE is honoured only with a real locale set, as gettext does.
    const QString lcAll = qEnvironmentVariable("LC_ALL");
    const QString lcMessages = qEnvironmentVariable("LC_MESSAGES");
    const QString lang = qEnvironmentVariable("LANG");
    const QString effective = !lcAll.isEmpty() ? lcAll : !lcMessages.isEmpty() ? lcMessages : lang;
    // With no real locale set, LANGUAGE is dropped: LANGUAGE=de with LANG=C leaves only "C", which
    // has no table, so the result is "en".
    if (effective.isEmpty() || effective == QLatin1String("C")
        || effective == QLatin1String("POSIX"))
        ui.clear();
    // The effective locale goes last, so it decides only when LANGUAGE gave no non-empty entry.
    // When it is empty itself, the loop skips it and English results.
    ui << effective;
    return chooseLanguage(qEnvironmentVariable("LUMETRA4_LANG"), ui);
}

StringTable &StringTable::instance()
{
    if (!current)
        current = std::make_unique<StringTable>(languageFromEnvironment());
    return *current;
}

void StringTable::setLanguage(const QString &language)
{
    // Going through chooseLanguage maps "de_AT" to "de" and maps an unknown or empty language to
    // "en".
    current = std::make_unique<StringTable>(chooseLanguage(language, {}));
}

StringTable::StringTable(const QString &language)
    : m_language(language)
    , m_texts(loadResource(language))
{
    // "en_GB" also gets the English fallback, so a number missing from it reads as its "en" text.
    if (language != QLatin1String("en"))
        m_fallback = loadResource(QStringLiteral("en"));
}

QString StringTable::text(int number) const
{
    const auto it = m_texts.constFind(number);
    if (it != m_texts.constEnd())
        return *it;
    return m_fallback.value(number);
}

int StringTable::languageNo() const
{
    // Gives 0 when entry 5 is missing everywhere or is not a number.
    return text(5).toInt();
}

QHash<int, QString> StringTable::parse(const QByteArray &content, QStringList *errors)
{
    QHash<int, QString> texts;
    const auto complain = [errors](int lineNo, const QString &what) {
        if (errors)
            *errors << QStringLiteral("line %1: %2").arg(lineNo).arg(what);
    };
    int lineNo = 0;
    // lineNo counts empty lines too, so the line numbers in errors match the file. A trailing CR
    // is removed so that CRLF files parse.
    for (QByteArray bytes : content.split('\n')) {
        ++lineNo;
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.isEmpty())
            continue;
        // Each line gets a fresh decoder, so a bad sequence on one line cannot spoil the next
        // line.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString line = utf8(bytes);
        if (utf8.hasError()) {
            complain(lineNo, QStringLiteral("not valid UTF-8"));
            continue;
        }
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        // Requires at least one character before the first tab. A tab at position 0, or no tab at
        // all (-1), leaves ok false. "12\tHallo" gives 12.
        const int number = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok) {
            complain(lineNo, QStringLiteral("not \"number<TAB>text\": ") + line);
            continue;
        }
        // The first entry for a number stays; each later duplicate is reported and dropped.
        if (texts.contains(number)) {
            complain(lineNo, QStringLiteral("number %1 appears twice").arg(number));
            continue;
        }
        // Everything after the first tab is the text, including any further tabs.
        texts.insert(number, unescape(QStringView(line).mid(tab + 1)));
    }
    return texts;
}

QString resString(TextId id)
{
    // The enumerator's value is the table number.
    return StringTable::instance().text(static_cast<int>(id));
}
