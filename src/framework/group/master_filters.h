#pragma once
// MasterFilters: the saved-filter drop-down and the audit-date filter of a maintenance window,
// without the window. Both rebuild the main statement from the base statement the window kept at
// its last company change, so a filter replaces the one before.

#include <filesystem>
#include <string>
#include <vector>

#include "components/qbe/tq_sdb_qbe.h"
#include "data/s_client_dataset.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/prompt.h"

namespace quorix {

class MasterController;
class TApplication;

// The window's session values the filters and group operations need.
struct GroupSession {
  std::string user;      // the suite user
  std::string title;     // the application title (captions of the boxes)
  std::string formName;  // the window's name: its saved filters are in Consultas/T<name>
};

// A date of the audit-date filter that cannot be used; `edit` is the control to focus again (0
// the first edit, 1 the panel).
class DateFilterError : public Error {
 public:
  DateFilterError(int edit, const std::string& message) : Error(message), edit_(edit) {}
  int Edit() const { return edit_; }

 private:
  int edit_;
};

inline constexpr const char* kDateFormatMessage = "Formato de Fecha no válido";
inline constexpr const char* kDateExitMessage = "Formato de Fecha no Válido";
inline constexpr const char* kDateRangeMessage =
    "Fechas de Auditoria inconsistentes: La fecha inicial no puede ser mayor a la final";

class MasterFilters {
 public:
  // Every reference must outlive the object.
  MasterFilters(MasterController& master, SClientDataSet& main, TQSDBQbe& qbe, TApplication& app,
                IPrompt& prompt, const IClock& clock, GroupSession session);

  // ---- saved filters
  // The folder of the window's saved filters.
  std::filesystem::path FilterFolder() const;
  // TBtnFiltroClick: the drop-down's items, one per ".qqb" file of the folder (the file name
  // without ".qqb"); none when the folder does not exist.
  std::vector<std::string> TBtnFiltroClick() const;
  // MyPopupHandler: applies the saved filter of the item (its caption without "&"). Entries the
  // condition reader refuses are listed with the file, the key and the reason, and the others
  // apply only when the user says so. Throws Error when the file cannot be read, and what the
  // server throws.
  void MyPopupHandler(const std::string& caption);

  // ---- the audit-date filter
  // The keys the date edits take: digits, the date separator and the control characters 7, 8, 9
  // and 13.
  bool EdtFecFiltKeyPress(char key) const;
  // Today's date as the edits show it.
  std::string Today() const;
  // EdtFecFiltExit: true when the text is a date (else the window shows kDateExitMessage and
  // focuses the edit again).
  bool IsFilterDate(const std::string& text) const;
  // SpFecFiltrClick: the main dataset filtered to the rows of the current company whose ACT_HORA
  // lies from the start day to the end day, both whole (the end bound is the next day,
  // exclusive). The params the main dataset had are given back by name and type. Throws
  // DateFilterError (the statement unchanged) for a text that is no date or an inverted range.
  void SpFecFiltrClick(const std::string& start, const std::string& end);

 private:
  char DateSeparator() const;

  MasterController& master_;
  SClientDataSet& main_;
  TQSDBQbe& qbe_;
  TApplication& app_;
  IPrompt& prompt_;
  const IClock& clock_;
  GroupSession session_;
};

}  // namespace quorix
