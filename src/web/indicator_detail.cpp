#include "web/indicator_detail.h"

#include <algorithm>
#include <cctype>

#include "platform/date_time.h"
#include "platform/text.h"
#include "server/server_connection.h"

namespace quorix {

namespace {

std::optional<double> Number(const Variant& v) {
  if (v.IsNull() || !v.IsNumeric()) return std::nullopt;
  return v.AsDouble();
}

std::string DayText(TDateTime d) {
  const std::string iso = FormatIso(d);  // yyyy-mm-ddThh:mm:ss
  return iso.size() >= 10 ? iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4)
                          : iso;
}

}  // namespace

std::vector<std::string> FormulaNames(const std::string& formula) {
  std::vector<std::string> names;
  for (size_t i = 0; i < formula.size();) {
    const unsigned char c = static_cast<unsigned char>(formula[i]);
    if (std::isdigit(c)) {
      while (i < formula.size() && (std::isalnum(static_cast<unsigned char>(formula[i])) ||
                                    formula[i] == '_' || formula[i] == '.'))
        ++i;
      continue;
    }
    if (!std::isalpha(c) && c != '_') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < formula.size() &&
           (std::isalnum(static_cast<unsigned char>(formula[j])) || formula[j] == '_'))
      ++j;
    const std::string name = UpperCase(formula.substr(i, j - i));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    i = j;
  }
  return names;
}

std::optional<IndicatorDetail> LoadIndicatorDetail(ApplicationServer& server,
                                                   const Session& session, const PanelGrid& grid,
                                                   const std::string& code) {
  const auto shown = std::find_if(grid.datos.begin(), grid.datos.end(), [&](const TDato& d) {
    return d.TipIndi == "I" && Trim(d.CodIndi) == Trim(code);
  });
  if (shown == grid.datos.end() || Trim(code).empty()) return std::nullopt;
  IndicatorDetail detail;
  detail.code = Trim(shown->CodIndi);
  detail.name = shown->NomIndi;
  detail.minimum = Number(shown->MetMini);
  detail.satisfactory = Number(shown->MetSati);

  ServerConnection connection(server);
  connection.peerAddress = "web";
  connection.StartSession(session);
  const std::vector<ParamValue> params = {{"EMPR", FieldType::SmallInt, Variant(session.company)},
                                          {"INDI", FieldType::String, Variant(detail.code)}};
  const DataPacket indicator = connection.GetRecords(
      "DtsPIndicador",
      "SELECT FOR_VARI FROM IG_INDIC WHERE COD_EMPR = :EMPR AND RTRIM(COD_INDI) = :INDI", params);
  if (!indicator.rows.empty()) detail.formula = VarToStr(indicator.rows[0][0]);
  const DataPacket history = connection.GetRecords(
      "DtsPIgHisto",
      "SELECT FEC_FINA, VAL_VALH FROM IG_HISTO WHERE COD_EMPR = :EMPR AND RTRIM(COD_INDI) = :INDI "
      "ORDER BY FEC_FINA",
      params);
  for (const auto& row : history.rows) {
    if (const auto value = Number(row[1]))
      detail.history.push_back({DayText(row[0].AsDateTime()), *value});
  }
  for (const std::string& name : FormulaNames(detail.formula)) {
    for (size_t i = 0; i < grid.datos.size(); ++i) {
      if (grid.datos[i].TipIndi == "V" && UpperCase(Trim(grid.datos[i].CodIndi)) == name) {
        detail.variables.emplace_back(Trim(grid.datos[i].CodIndi), grid.filas[i][4]);
        break;
      }
    }
  }
  return detail;
}

}  // namespace quorix
