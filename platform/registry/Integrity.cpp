/*
 * Integrity.cpp -- checking a registration database before use (see Integrity.h).
 */
#include "registry/Integrity.h"

namespace mv::registry {

namespace {

// SQLite's page check; its first row is "ok" for a sound file.
std::string pageDamage(StatementCache& statements, CheckDepth depth)
{
    Statement check(statements, depth == CheckDepth::Full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)");
    int code = check.step();
    if (code != SQLITE_ROW)
        return describeFailure(code);
    return check.text(0) == "ok" ? std::string() : "its pages are damaged";
}

// Exactly the table of keys and the index of its UNIQUE constraint, nothing else: a trigger or a
// table of some other program would run or be changed by the registry's statements.
std::string layoutDamage(StatementCache& statements)
{
    Statement schema(statements, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name");
    struct Expected {
        const char* type;
        const char* name;
        const char* sql;   // null: SQLite keeps no statement for it
    } expected[] = {{"table", "keys", KeysTableSql}, {"index", "sqlite_autoindex_keys_1", nullptr}};
    for (const Expected& want : expected) {
        int code = schema.step();
        if (code != SQLITE_ROW)
            return code == SQLITE_DONE ? "its table of keys is missing" : describeFailure(code);
        bool same = schema.text(0) == want.type && schema.text(1) == want.name && schema.text(2) == "keys" &&
                    (want.sql ? schema.text(3) == want.sql : schema.isNull(3));
        if (!same)
            return "it holds tables the registry does not make";
    }
    int code = schema.step();
    if (code == SQLITE_ROW)
        return "it holds tables the registry does not make";
    return code == SQLITE_DONE ? std::string() : describeFailure(code);
}

// Row 1 is the root: no parent and no name. A root with a parent would put it inside its own tree.
std::string rootDamage(StatementCache& statements)
{
    Statement root(statements, "SELECT parent IS NULL AND name = '' FROM keys WHERE id = 1");
    int code = root.step();
    if (code == SQLITE_DONE)
        return "its root key is missing";
    if (code != SQLITE_ROW)
        return describeFailure(code);
    return root.integer(0) == 1 ? std::string() : "its root key is not a root";
}

// Every key is text and lies on a path from the root; keys with a missing parent or in a loop of
// parents would be invisible, yet count against their names.
std::string treeDamage(StatementCache& statements)
{
    Statement types(statements, "SELECT count(*) FROM keys WHERE typeof(name) != 'text' OR typeof(value) != 'text'"
                                " OR (id != 1 AND typeof(parent) != 'integer')");
    int code = types.step();
    if (code != SQLITE_ROW)
        return describeFailure(code);
    if (types.integer(0) != 0)
        return "some keys hold something other than text";
    Statement reach(statements, "WITH RECURSIVE reached(id) AS (SELECT 1 UNION ALL"
                                "  SELECT keys.id FROM keys JOIN reached ON keys.parent = reached.id)"
                                " SELECT (SELECT count(*) FROM reached) = (SELECT count(*) FROM keys)");
    code = reach.step();
    if (code != SQLITE_ROW)
        return describeFailure(code);
    return reach.integer(0) == 1 ? std::string() : "some keys lie outside the tree of keys";
}

} // namespace

std::string describeFailure(int code)
{
    switch (code & 0xFF) {
    case SQLITE_NOTADB: return "it is not a database";
    case SQLITE_CORRUPT: return "its pages are damaged";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program keeps it locked";
    default: return std::string("it cannot be read (") + sqlite3_errstr(code) + ")";
    }
}

std::string fullDamageOfFile(const std::filesystem::path& file)
{
    // Read-write without create: a WAL database needs its shared-memory file, which a read-only
    // connection cannot make; nothing here writes.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "it cannot be opened";
    }
    std::string damage;
    {
        StatementCache statements(db);
        damage = findDamage(statements, CheckDepth::Full);
    }
    sqlite3_close(db);
    return damage;
}

CheckDepth checkDepthFor(StatementCache& statements)
{
    Statement pages(statements, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
    return pages.step() == SQLITE_ROW && pages.integer(0) <= FullCheckLimitBytes ? CheckDepth::Full : CheckDepth::Quick;
}

std::string findDamage(StatementCache& statements, CheckDepth depth)
{
    std::string damage = pageDamage(statements, depth);
    if (damage.empty())
        damage = layoutDamage(statements);
    if (damage.empty())
        damage = rootDamage(statements);
    if (damage.empty() && depth == CheckDepth::Full)
        damage = treeDamage(statements);
    return damage;
}

} // namespace mv::registry
