/*
 * Builds the schemas of the engine's own tables and the rows that catalogue the file's objects.
 * writeDatabase() takes the empty tables from systemTables(), gives each table, system and user
 * alike, a definition page, and then calls fillSystemRows(), which adds an object row and a
 * matching permission row for each container and table. Row values are placed by column number, so
 * the column lists and the rows must change together.
 */
#include "jet/writer/system_tables.h"

namespace jet::writer {
namespace {

// Object types of MSysObjects rows.
constexpr int64_t kTypeTable = 1;
constexpr int64_t kTypeDatabase = 2;
constexpr int64_t kTypeContainer = 3;
// A table's Id is the page of its definition; containers are numbered from
// this base, as Access numbers them.
constexpr int64_t kContainerIds = 0x0F000000;
// Going through int32_t gives -2147483648, which encodeRow() accepts for a LongInteger column;
// 0x80000000 as a positive int64_t would be refused as out of range.
constexpr int64_t kSystemObject = int64_t(int32_t(0x80000000u));

// Every object is owned by the engine's own account, and that account has
// full rights on it.
const std::vector<uint8_t> kEngineSid = {0x02, 0x00};
constexpr int64_t kFullRights = 0x000FFFFF;

struct Container {
    const char16_t* name;
    int64_t id;
    int64_t parent;
    int64_t type;
    int64_t flags;
};
constexpr int64_t kTablesId = kContainerIds + 1;
constexpr int64_t kDatabasesId = kContainerIds + 2;
// Tables is its own parent and so the root of the tree; MSysDb alone hangs from Databases.
const Container kContainers[] = {
    {u"Tables", kTablesId, kTablesId, kTypeContainer, kSystemObject},
    {u"Databases", kDatabasesId, kTablesId, kTypeContainer, kSystemObject},
    {u"Relationships", kContainerIds + 3, kTablesId, kTypeContainer, kSystemObject},
    {u"MSysDb", kContainerIds + 4, kDatabasesId, kTypeDatabase, kSystemObject},
    {u"Forms", kContainerIds + 5, kTablesId, kTypeContainer, 0},
    {u"Reports", kContainerIds + 6, kTablesId, kTypeContainer, 0},
    {u"Scripts", kContainerIds + 7, kTablesId, kTypeContainer, 0},
    {u"Modules", kContainerIds + 8, kTablesId, kTypeContainer, 0},
    {u"DataAccessPages", kContainerIds + 9, kTablesId, kTypeContainer, 0},
};

using C = ColumnType;

// fillSystemRows() gives no values for columns 8 to 16, so they are stored as nulls, which is all
// encodeRow() takes for the Memo and Ole ones among them.
TableSpec objects() {
    return {u"MSysObjects",
            {column(u"Id", C::LongInteger, 0), column(u"ParentId", C::LongInteger, 1), textColumn(u"Name", 2, 255),
             binaryColumn(u"Owner", 3, 255), column(u"DateCreate", C::DateTime, 4),
             column(u"DateUpdate", C::DateTime, 5), column(u"Type", C::Integer, 6), column(u"Flags", C::LongInteger, 7),
             column(u"Database", C::Memo, 8), column(u"Connect", C::Memo, 9), column(u"ForeignName", C::Memo, 10),
             binaryColumn(u"RmtInfoShort", 11, 255), column(u"RmtInfoLong", C::Ole, 12), column(u"Lv", C::Ole, 13),
             column(u"LvProp", C::Ole, 14), column(u"LvModule", C::Ole, 15), column(u"LvExtra", C::Ole, 16)},
            {},
            {}};
}

TableSpec aces() {
    return {u"MSysACEs",
            {column(u"ACM", C::LongInteger, 0), column(u"FInheritable", C::Boolean, 1),
             column(u"ObjectId", C::LongInteger, 2), binaryColumn(u"SID", 3, 255)},
            {},
            {}};
}

TableSpec queries() {
    return {u"MSysQueries",
            {column(u"Attribute", C::Byte, 0), column(u"Expression", C::Memo, 1), column(u"Flag", C::Integer, 2),
             column(u"LvExtra", C::Ole, 3), column(u"Name1", C::Memo, 4), column(u"Name2", C::Memo, 5),
             column(u"ObjectId", C::LongInteger, 6), binaryColumn(u"Order", 7, 255)},
            {},
            {}};
}

TableSpec relationships() {
    return {u"MSysRelationships",
            {column(u"ccolumn", C::LongInteger, 0), column(u"grbit", C::LongInteger, 1),
             column(u"icolumn", C::LongInteger, 2), textColumn(u"szColumn", 3, 255), textColumn(u"szObject", 4, 255),
             textColumn(u"szReferencedColumn", 5, 255), textColumn(u"szReferencedObject", 6, 255),
             textColumn(u"szRelationship", 7, 255)},
            {},
            {}};
}

}  // namespace

// fillSystemRows() finds MSysObjects and MSysACEs by position, so they must stay first and second.
// The other two get no rows and therefore take a definition page but no data page.
std::vector<TableSpec> systemTables() { return {objects(), aces(), queries(), relationships()}; }

// Rows are appended, so a second call on the same tables would list every object twice.
void fillSystemRows(std::vector<TableSpec>& system, const std::vector<PlacedTable>& tables, DateTime created) {
    auto& objectRows = system.at(0).rows;
    auto& aceRows = system.at(1).rows;
    auto add = [&](const std::u16string& name, int64_t id, int64_t parent, int64_t type, int64_t flags) {
        objectRows.push_back({{id, parent, name, kEngineSid, created, created, type, flags}});
        // The shared id is what ties a permission row to its object.
        aceRows.push_back({{kFullRights, false, id, kEngineSid}});
    };
    for (const auto& c : kContainers) add(c.name, c.id, c.parent, c.type, c.flags);
    // `tables` includes the system tables themselves: with those four on pages 2 to 5, the first
    // user table gets Id 6.
    for (const auto& t : tables)
        add(t.name, int64_t(t.definitionPage), kTablesId, kTypeTable, t.system ? kSystemObject : 0);
}

}  // namespace jet::writer
