#pragma once
// Which fields of a dataset an export offers or writes, by the user's type and the kind of file,
// and the column each field becomes in a desktop database.

#include <optional>
#include <string>
#include <vector>

namespace quorix {

class TDataSet;
class TField;

// Where the rows go: the spreadsheet offers every visible field that is not a plain blob; the
// desktop database also leaves out calculated and lookup fields.
enum class ExportTarget { Spreadsheet, Database };

// True for the user type of an auditor ("A"), who sees the audit columns.
bool IsAuditorUserType(const std::string& userType);
// True for "ACT_USUA", "ACT_HORA" and "ACT_ESTA", in any case.
bool IsAuditFieldName(const std::string& fieldName);

// The fields the chooser offers, in field order: not invisible (so a hidden "CAS_CONT" for
// nobody), not a plain blob; the audit columns only for an auditor; for the database, data fields
// only.
std::vector<const TField*> OfferedExportFields(const TDataSet& dataSet, const std::string& userType,
                                               ExportTarget target);

// The fields of a text export, in field order: the data fields, without the audit columns unless
// the user is an auditor, and without plain blobs (binary data has no text form).
std::vector<const TField*> TextExportFields(const TDataSet& dataSet, const std::string& userType);

// The column definition of a field in a desktop database ("NOM_EMPL VARCHAR (60)", ...), or
// nothing for a type the database does not take (the field is then not exported). Double quotes
// of the name are dropped and the name is quoted, so any field name makes one column.
std::optional<std::string> DatabaseColumnDefinition(const TField& field);

// The fields named in `names` (the chooser's choice, in its order) that exist in the dataset;
// for the database only data fields whose type has a column. Unknown names are skipped.
std::vector<const TField*> ChosenExportFields(const TDataSet& dataSet,
                                              const std::vector<std::string>& names,
                                              ExportTarget target);

// A name quoted for a SQL statement ("NOM_EMPL" -> "\"NOM_EMPL\""), its double quotes dropped.
std::string QuotedSqlName(const std::string& name);

}  // namespace quorix
