/*
 * Builds fields that stand for no table column, and maps a column's declared type to a field type.
 * The declaration is upper-cased and searched for known fragments, and the first fragment found
 * decides the type.
 */
#include "database/RecordsetField.h"

RecordsetField RecordsetField::named(const QString &name, Type type)
{
    RecordsetField field;
    field.name = name;
    field.type = type;
    return field;
}

RecordsetField::Type RecordsetField::typeFromDeclaration(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    auto has = [&](const char *part) { return type.contains(QLatin1String(part)); };
    if (has("BOOL") || has("BIT") || has("YESNO"))
        return Type::Bool;
    if (has("DATE") || has("TIME"))
        return Type::DateTime;
    if (has("INT") || has("BYTE"))
        return Type::Integer;
    if (has("REAL") || has("FLOA") || has("DOUB") || has("SINGLE") || has("NUMERIC"))
        return Type::Real;
    // Checked before the plain text case, because "LONGTEXT" also contains "TEXT" and would
    // otherwise become Text. Case does not matter: "varchar(40)" is upper-cased to "VARCHAR(40)"
    // and becomes Text.
    if (has("LONGTEXT") || has("MEMO") || has("CLOB"))
        return Type::Memo;
    if (has("CHAR") || has("TEXT"))
        return Type::Text;
    return Type::Variant;
}
