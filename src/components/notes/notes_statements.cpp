/*
 * Builds the SQL text that reads notes, their files, their linked employees and the users; nothing
 * is executed here and no value is spliced in. The visibility statements pick record-level or
 * form-level conditions and, like the single-note one, go through Escaped, which declares the
 * escape character LikeValue puts into the values. Columns wrapped in UPPER are compared with the
 * bound value as it comes, so callers bind upper-cased text.
 */
#include "components/notes/notes_statements.h"

#include <regex>

namespace quorix {

namespace {

constexpr const char* kCampos =
    " SELECT FOR_NOTA, RMT_NOTA, CAM_NOTA, CON_CAMP, \r\n ALE_NOTA, TIP_ALER, FEC_ALER, CUM_ALER, \r\n"
    " TEM_NOTA, PRI_ALER, COR_ALER, USU_NOTA, \r\n USU_ALTE, FEC_NOTA, DES_NOT1, DES_NOT2, \r\n"
    " DES_NOT3, DES_NOT4, DES_NOT5, MOS_NOTA, \r\n LIT_NOTA, ACT_USUA, ACT_HORA, ACT_ESTA  \r\n FROM GN_NOTAS \r\n";

// Every "LIKE :X" and "LIKE UPPER(:X)" gets the escape character of LikeValue.
std::string Escaped(const std::string& sql) {
  // Matches only a LIKE followed by a parameter, bare or inside UPPER, so a literal such as LIKE
  // 'G' keeps its form.
  static const std::regex like(R"(((LIKE|like) (UPPER\(:[A-Za-z_0-9]+\)|:[A-Za-z_0-9]+)))");
  return std::regex_replace(sql, like, "$1 ESCAPE '\\'");
}

}  // namespace

// Works byte by byte, which leaves UTF-8 letters whole because their bytes never equal these ASCII
// characters: "50%\x" becomes "50\%\\x".
std::string LikeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

// The parentheses keep the user's own notes and the generic ones as two complete alternatives;
// each repeats the form condition, since OR binds weaker than AND.
std::string SqlExisteNotas(bool recordLevel) {
  std::string sql =
      " SELECT COUNT(FOR_NOTA) AS EXISTE \r\n FROM GN_NOTAS \r\n WHERE (UPPER(FOR_NOTA) LIKE :P_FOR_NOTA \r\n"
      "   AND  UPPER(USU_NOTA) LIKE :P_USU_NOTA \r\n";
  if (recordLevel) {
    sql += " AND UPPER(CAM_NOTA) LIKE UPPER(:P_CAM_NOTA)  \r\n"
           " AND UPPER(CON_CAMP) LIKE :P_CON_CAMP) \r\n"
           " OR (TIP_ALER LIKE 'G'        \r\n"
           "     AND UPPER(FOR_NOTA) LIKE :P_FOR_NOTA \r\n"
           "     AND UPPER(CAM_NOTA) LIKE :P_CAM_NOTA \r\n"
           "     AND UPPER(CON_CAMP) LIKE :P_CON_CAMP) ";
  } else {
    sql += "  AND CAM_NOTA IS NULL) \r\n"
           "  OR (TIP_ALER LIKE 'G' \r\n"
           "      AND UPPER(FOR_NOTA) LIKE :P_FOR_NOTA \r\n"
           "      AND CAM_NOTA IS NULL) ";
  }
  return Escaped(sql);
}

std::string SqlListaNotas(bool recordLevel) {
  std::string sql =
      std::string(kCampos) +
      " WHERE (UPPER(FOR_NOTA) LIKE :PST_FOR_NOTA \r\n   AND  UPPER(USU_NOTA) LIKE :PST_USU_NOTA ";
  if (recordLevel) {
    sql += "  AND  UPPER(CAM_NOTA) LIKE :PST_CAM_NOTA \r\n"
           "  AND  UPPER(CON_CAMP) LIKE :PST_CON_CAMP) \r\n"
           "  OR (UPPER(TIP_ALER) = :PST_TIP_ALER \r\n"
           "      AND UPPER(FOR_NOTA) LIKE :PST_FOR_NOTA \r\n"
           "      AND UPPER(CAM_NOTA) LIKE :PST_CAM_NOTA \r\n"
           "      AND UPPER(CON_CAMP) LIKE :PST_CON_CAMP) ";
  } else {
    // Without the null test, notes attached to single records would also appear at form level.
    sql += " AND CAM_NOTA IS NULL) \r\n"
           " OR (UPPER(TIP_ALER) = :PST_TIP_ALER \r\n"
           "     AND UPPER(FOR_NOTA) LIKE :PST_FOR_NOTA \r\n"
           "     AND UPPER(CAM_NOTA) IS NULL) ";
  }
  return Escaped(sql);
}

// Has no generic alternative, so another user's generic note is not found by its number.
std::string SqlNotaUnica() {
  return Escaped(
      std::string(kCampos) +
      " WHERE UPPER(FOR_NOTA) LIKE :P_FOR_NOTA  \r\n   AND UPPER(USU_NOTA) LIKE :P_USU_NOTA \r\n"
      "   AND RMT_NOTA = :P_RMT_NOTA");
}

// Carries no condition on user or type; that narrowing happens outside the statement.
std::string SqlVerNota() {
  return std::string(kCampos) +
         " WHERE UPPER(FOR_NOTA) = :FOR_NOTA \r\n   AND RMT_NOTA = :RMT_NOTA ";
}

std::string SqlArchivosNota() {
  return " SELECT ACT_USUA, ACT_HORA, ACT_ESTA, \r\n FOR_NOTA, RMT_NOTA, RUT_FILE, \r\n DES_FILE \r\n"
         " FROM GN_NFILE \r\n WHERE UPPER(RTRIM(FOR_NOTA)) = :PST_FOR_NOTA \r\n   AND RMT_NOTA = :PIN_RMT_NOTA ";
}

std::string SqlEmpleadosNota() {
  return " SELECT  * FROM GN_CONOT  WHERE  FOR_NOTA  = :FOR_NOTA  AND      RMT_NOTA = :RMT_NOTA ";
}

// The join yields one row per contract, and none for an employee without one.
std::string SqlEmpleado() {
  return " select   a.cod_empr,a.cod_empl,a.nom_empl,a.ape_empl,ind_acti  from      bi_emple a , nm_contr b "
         " where   a.cod_empr =  b.cod_empr  and       a.cod_empl =  b.cod_empl  and       a.cod_empl = :P_COD_EMPL ";
}

std::string SqlUsuarios() { return "select cod_usua,nom_usua from gn_usuar"; }

}  // namespace quorix
