#pragma once

#include "database/Database.h"

#include <QDateTime>
#include <QMap>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

// Every row of every table of a database, so that a test can state exactly what an action
// added, changed and removed, and fail on any other difference: a test that looks only at the
// row it expected misses the row the action destroyed.
//
// Differences read the same on both engines: names in lower case (the server folds them),
// values in one written form ('text', numbers, NULL, dates as yyyy-MM-dd hh:mm:ss), rows
// named by their key:
//   "+kunden ads_kundennr='000077' ads_name1='Neu' ..."  a row added (its columns that are
//                                                         not NULL, the key left out)
//   "~kunden#2 ads_name1: 'Müller' -> 'Maier'"            a row changed, column by column
//   "-kunden#3"                                           a row removed
class DatabaseSnapshot
{
public:
    explicit DatabaseSnapshot(Database &database) : m_database(database), m_tables(read()) {}

    // The differences between the snapshot and the database now, sorted.
    QStringList changes() const { return compare(m_tables, read()); }

    // The differences in table only.
    QStringList changes(const QString &table) const
    {
        const QString name = table.toLower();
        QStringList inTable;
        for (const QString &change : changes()) {
            const QStringView rest = QStringView(change).mid(1);
            if (rest.startsWith(name) && rest.size() > name.size()
                && (rest.at(name.size()) == u' ' || rest.at(name.size()) == u'#'))
                inTable << change;
        }
        return inTable;
    }

    // A value in the written form of the differences.
    static QString written(const QVariant &value)
    {
        if (value.isNull())
            return QStringLiteral("NULL");
        switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case QMetaType::QByteArray:
            return QStringLiteral("x'") + QString::fromLatin1(value.toByteArray().toHex())
                   + u'\'';
        default:
            break;
        }
        const QString text = value.toString();
        // A file keeps dates as text; the server hands them over as dates.
        if (text.size() >= 19 && text.at(4) == u'-' && text.at(7) == u'-') {
            QString iso = text.left(19);
            iso[10] = u'T';
            const QDateTime date = QDateTime::fromString(iso, Qt::ISODate);
            if (date.isValid())
                return date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
        return u'\'' + text + u'\'';
    }

private:
    struct Table
    {
        QStringList columns;
        int keyColumn = -1;
        QMap<QString, QStringList> rows; // by key (the whole row where there is none)
    };

    QMap<QString, Table> read() const
    {
        QMap<QString, Table> tables;
        const QSqlDatabase connection = m_database.connection();
        for (const QString &name : connection.tables(QSql::Tables)) {
            if (name.startsWith(QLatin1String("sqlite_")))
                continue;
            Table table;
            const QSqlIndex key = connection.primaryIndex(name);
            QSqlQuery query = m_database.select(QStringLiteral("SELECT * FROM %1").arg(name));
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i) {
                table.columns << record.fieldName(i).toLower();
                if (key.count() == 1
                    && record.fieldName(i).compare(key.fieldName(0), Qt::CaseInsensitive) == 0)
                    table.keyColumn = i;
            }
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < record.count(); ++i)
                    values << written(query.value(i));
                const QString rowKey = table.keyColumn >= 0 ? values.at(table.keyColumn)
                                                            : values.join(u'|');
                table.rows.insert(rowKey, values);
            }
            tables.insert(name.toLower(), table);
        }
        return tables;
    }

    static QString columnsOf(const Table &table, const QStringList &values)
    {
        QStringList shown;
        for (int i = 0; i < values.size(); ++i) {
            if (i != table.keyColumn && values.at(i) != QLatin1String("NULL"))
                shown << table.columns.at(i) + u'=' + values.at(i);
        }
        return shown.join(u' ');
    }

    static QStringList compare(const QMap<QString, Table> &before,
                               const QMap<QString, Table> &after)
    {
        QStringList changes;
        QStringList names = before.keys() + after.keys();
        names.removeDuplicates();
        for (const QString &name : names) {
            const Table old = before.value(name);
            const Table now = after.value(name);
            if (!before.contains(name) || !after.contains(name)) {
                changes << (before.contains(name) ? u'-' : u'+') + QStringLiteral("table ") + name;
                continue;
            }
            for (auto it = old.rows.cbegin(); it != old.rows.cend(); ++it) {
                if (!now.rows.contains(it.key())) {
                    changes << u'-' + name + u'#' + it.key();
                    continue;
                }
                const QStringList &current = now.rows.value(it.key());
                QStringList columns;
                for (int i = 0; i < current.size(); ++i) {
                    if (current.at(i) != it.value().value(i))
                        columns << now.columns.at(i) + QStringLiteral(": ") + it.value().value(i)
                                       + QStringLiteral(" -> ") + current.at(i);
                }
                if (!columns.isEmpty())
                    changes << u'~' + name + u'#' + it.key() + u' ' + columns.join(QStringLiteral(", "));
            }
            for (auto it = now.rows.cbegin(); it != now.rows.cend(); ++it) {
                if (!old.rows.contains(it.key()))
                    changes << u'+' + name + u' ' + columnsOf(now, it.value());
            }
        }
        std::sort(changes.begin(), changes.end());
        return changes;
    }

    Database &m_database;
    QMap<QString, Table> m_tables;
};
