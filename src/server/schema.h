#pragma once
// The catalog of the database: every table the clients use and the server's own tables, with
// their columns, types and primary keys. The schema, the field definitions of dataset opens and
// the statements of a delta are all derived from it.

#include <string>
#include <string_view>
#include <vector>

#include "data/field_type.h"

namespace quorix {

enum class ColumnKind { VarChar, SmallInt, Integer, BigInt, Float, DateTime, Memo, Blob };

struct ColumnDef {
  std::string name;
  ColumnKind kind = ColumnKind::VarChar;
  int size = 0;  // characters, for VarChar
  bool notNull = false;
  std::string defaultSql;  // DEFAULT expression, empty for none
  int since = 1;           // the schema version (migration) that adds it to its table
};

struct TableDef {
  std::string name;
  std::vector<ColumnDef> columns;
  std::vector<std::string> primaryKey;
  bool clientTable = true;         // client statements may read it
  bool clientWritable = true;      // ... and change it
  bool clientInsertsOnly = false;  // ... only by adding rows (the audit trail)
  bool view = false;               // created by the dialect's snapshot objects, not by CREATE TABLE
  int since = 1;                   // the schema version (migration) that creates it

  const ColumnDef* FindColumn(std::string_view column) const;  // case-insensitive
};

// A relation between two tables: each row of `table` whose `columns` are all set names the row
// of `parent` whose primary key `parentColumns` holds the same values. Both databases refuse a
// row whose parent is missing and the deletion (or a change of key) of a parent row that rows
// depend on.
struct RelationDef {
  std::string name;  // of the constraint: FK_<table>_<parent>
  std::string table;
  std::vector<std::string> columns;
  std::string parent;
  std::vector<std::string> parentColumns;
  std::string parentWords;  // the parent row in words, with its article: "el empleado"
  std::string rowsWords;    // the dependent rows in words, in the plural: "contratos"
  int since = 9;            // the schema version (migration) that makes it
};

// The table as schema version `version` has it: without the columns later migrations add.
TableDef AsOfVersion(const TableDef& table, int version);
// Every table, client tables first, in creation order.
const std::vector<TableDef>& Catalog();
// Every relation, in the order the migration makes them.
const std::vector<RelationDef>& Relations();
// The relations whose rows are in `table` (its parents), and those whose parent is `table`
// (its dependents); names compare without case.
std::vector<const RelationDef*> RelationsOf(std::string_view table);
std::vector<const RelationDef*> DependentsOf(std::string_view table);
// The relation of that constraint name (case-insensitive), or nullptr.
const RelationDef* FindRelation(std::string_view name);
// The table of that name (case-insensitive), or nullptr.
const TableDef* FindTable(std::string_view name);
// Names of the client tables (including the view IG_HISTT) that clients may change, or that
// they may only read.
// Only the tables of schema version `version` and before, when given.
std::vector<std::string> ClientTableNames(bool writable, int version = 0);
// True for names client statements may not touch: the server's own tables.
bool IsServerTable(std::string_view name);
// True for client tables that clients read but only the administration changes (the users'
// company rights).
bool IsClientReadOnlyTable(std::string_view name);
// True for client tables that clients only add rows to, never change or delete (the audit
// trail GN_LOGBO).
bool IsClientInsertOnlyTable(std::string_view name);

// True for client tables whose rows belong to a company (a COD_EMPR column): client statements
// see and change only the rows of the companies the session's user has rights to.
bool IsCompanyTable(std::string_view name);
std::vector<std::string> CompanyTableNames(int version = 0);

FieldType FieldTypeOf(ColumnKind kind);

}  // namespace quorix
