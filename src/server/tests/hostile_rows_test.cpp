// A client with a valid login that sends, by statement and by delta, changes of the rows every
// user shares or that belong to someone else: companions past the permission letters, the audit
// trail, other users' personal notes with their files and linked employees, the shared settings.
#include "platform/date_time.h"
#include "platform/error.h"
#include "server/database.h"
#include "server/shared_settings.h"
#include "server/user_admin.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(HostileRowsTest) = ServerTest;

// Runs a statement with EjecutarSQL; returns the error text, empty when it ran.
std::string Execute(IAppServer& client, const std::string& sql, int64_t* changed = nullptr) {
  // The call answers through its arguments: slot 1 starts as an empty array (bounds 0 to -1) and
  // comes back with the count of changed rows, slot 2 comes back with the error text. A nonzero
  // result selects the text.
  std::vector<Variant> args = {VarArrayOf({Variant(sql)}), Variant(VariantArray(0, -1)),
                               Variant(std::string())};
  if (client.CallMethod("EjecutarSQL", args).AsInteger() != 0) return VarToStr(args[2]);
  // The count is written on success alone, so after a refusal the caller's variable keeps the
  // value it had before the call.
  if (changed) *changed = args[1].AsArray()[0].AsInt64();
  return {};
}

// Strings are declared with size 255 and other types with size 0, so Field("RMT_NOTA",
// FieldType::Integer) gets 0. The values of a record must follow the order in which the fields are
// listed.
FieldDef Field(const char* name, FieldType type = FieldType::String) {
  return {name, type, type == FieldType::String ? 255 : 0, false, false};
}

// A change of `table`: its fields by name, one record.
Delta Change(const char* table, std::vector<FieldDef> fields, DeltaRecord record) {
  Delta d;
  d.mainTable = table;
  d.fields = std::move(fields);
  d.records.push_back(std::move(record));
  return d;
}

// A delta of the companies' dataset with no records of its own, carrying `companion`.
Delta OnlyCompanion(Delta companion) {
  // The two fields match the columns of kCompanies, the query these deltas are sent with. As the
  // main part has no records, whatever is changed or refused comes from the companion.
  Delta d;
  d.fields = {Field("COD_EMPR", FieldType::SmallInt), Field("NOM_EMPR")};
  d.companions.push_back(std::move(companion));
  return d;
}

constexpr const char* kCompanies = "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE";

// Counts on a connection of its own, apart from the client under test, so rows hidden from that
// client are counted too. The query must give at least one row, which a COUNT(*) without grouping
// does.
int Count(const std::string& target, const std::string& sql) {
  return static_cast<int>(OpenDatabase(target)->Query(sql).rows[0][0].AsInt64());
}

TEST_P(QZ_SUITE(HostileRowsTest), CompanionsObeyTheLettersAndCompaniesOfTheirRows) {
  // Company 1 and company 3 get one employee and one contract each, so both deletes below name a
  // contract that exists and a refusal can't be put down to a missing row.
  Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL) VALUES (1, 10), (3, 30)");
  Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT) VALUES (1, 10, 1), (3, 30, 1)");
  // A deletion carries its row in the old values and leaves the new ones empty; an insertion, like
  // the note below, does the reverse.
  const Delta deleteContract =
      Change("NM_CONTR",
             {Field("COD_EMPR", FieldType::SmallInt), Field("COD_EMPL", FieldType::Float),
              Field("NRO_CONT", FieldType::SmallInt)},
             {UpdateKind::Delete, {Variant(1), Variant(10.0), Variant(1)}, {}});
  // Values 0 and 1 are COD_EMPR and COD_EMPL, so the copy now names contract (3, 30, 1) instead of
  // (1, 10, 1). Reordering the fields of deleteContract would make these two lines change other
  // columns.
  Delta otherCompany = deleteContract;
  otherCompany.records[0].oldValues[0] = Variant(3);
  otherCompany.records[0].oldValues[1] = Variant(30.0);
  // The note names LUIS as its author and he is the one who sends it, so authorship gives no
  // reason to refuse it; what stops it is what he may do in the company.
  const Delta note =
      Change("GN_NOTAS",
             {Field("FOR_NOTA"), Field("RMT_NOTA", FieldType::Integer), Field("TEM_NOTA"),
              Field("USU_NOTA"), Field("TIP_ALER")},
             {UpdateKind::Insert,
              {},
              {Variant("FRMEMPLE"), Variant(1), Variant("x"), Variant("LUIS"), Variant("G")}});
  // The old values identify the user by COD_USUA, and the new values hold something for NOM_USUA
  // alone.
  const Delta renameLuis =
      Change("GN_USUAR", {Field("COD_USUA"), Field("NOM_USUA")},
             {UpdateKind::Modify, {Variant("LUIS"), Variant()}, {Variant(), Variant("Nadie")}});
  struct Case {
    const char* what;
    const char* user;
    Delta companion;
  };
  const Case refused[] = {
      {"an auditor's delete", "LUIS", deleteContract},
      {"an auditor's note", "LUIS", note},
      {"a company without rights", "ANA", otherCompany},
      {"another user's row of GN_USUAR", "ANA", renameLuis},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    auto client = LoggedIn(c.user);
    // This refusal comes as an exception for the whole call, not as an entry in the returned list
    // of errors, which is how the personal notes are refused further down.
    EXPECT_THROW(client->ApplyUpdates("DtsPTemporal", kCompanies, OnlyCompanion(c.companion), -1),
                 Error);
  }
  // An exception alone would not show that the database was left as it was. Both contracts must
  // still be there, with no note added and no user renamed.
  EXPECT_EQ(Count(target_, "SELECT COUNT(*) FROM NM_CONTR"), 2);
  EXPECT_EQ(Count(target_, "SELECT COUNT(*) FROM GN_NOTAS"), 0);
  EXPECT_EQ(Count(target_, "SELECT COUNT(*) FROM GN_USUAR WHERE NOM_USUA = 'Nadie'"), 0);
  // ANA may delete records in company 1: the same companion goes through for her.
  auto ana = LoggedIn("ANA");
  // Sending the very delta that LUIS was refused shows that it is well formed and that the user
  // made the difference. It takes the contracts from 2 to 1, leaving that of company 3.
  EXPECT_TRUE(
      ana->ApplyUpdates("DtsPTemporal", kCompanies, OnlyCompanion(deleteContract), -1).empty());
  EXPECT_EQ(Count(target_, "SELECT COUNT(*) FROM NM_CONTR"), 1);
}

TEST_P(QZ_SUITE(HostileRowsTest), TheAuditTrailOnlyGrowsInTheNameAndAtTheTimeOfTheServer) {
  // The server's clock is fixed so that LOG_FECH can be compared for equality later. The setting
  // has to be in place when the server starts, before ANA logs in.
  const TDateTime serverTime = EncodeDateTime(2026, 3, 14, 9, 30, 0, 0);
  ServerSettings settings = TestSettings();
  settings.asOf = serverTime;
  StartServer(settings);
  Exec("INSERT INTO GN_LOGBO (LOG_TIPO, LOG_USUA, LOG_TABL, LOG_REGI) VALUES "
       "('E', 'LUIS', 'IG_VARIA', 'de Luis')");
  auto ana = LoggedIn("ANA");
  for (const char* sql :
       {"UPDATE GN_LOGBO SET LOG_REGI = 'cambiado'",
        "UPDATE GN_LOGBO SET LOG_USUA = 'ANA' WHERE LOG_USUA = 'LUIS'", "DELETE FROM GN_LOGBO",
        "INSERT INTO GN_LOGBO (LOG_TIPO, LOG_USUA, LOG_REGI) VALUES ('E', "
        "'LUIS', 'falsa')"})
    EXPECT_NE(Execute(*ana, sql), "") << sql;
  // By delta: a change or deletion of a row is refused; a new row is the session user's, at the
  // server's time, whoever and whenever it names.
  const std::vector<FieldDef> fields = {Field("LOG_TIPO"), Field("LOG_USUA"),
                                        Field("LOG_FECH", FieldType::DateTime), Field("LOG_REGI")};
  // These old values describe the row inserted above, which was given no LOG_FECH, hence the empty
  // third value.
  const std::vector<Variant> luisRow = {Variant("E"), Variant("LUIS"), Variant(),
                                        Variant("de Luis")};
  const char* logSql = "SELECT LOG_TIPO, LOG_USUA, LOG_FECH, LOG_REGI FROM GN_LOGBO";
  // Both kinds use the same record; the new values matter to the modification, while the deletion
  // is identified by the old ones.
  for (UpdateKind kind : {UpdateKind::Modify, UpdateKind::Delete}) {
    Delta d = Change("GN_LOGBO", fields,
                     {kind, luisRow, {Variant(), Variant("ANA"), Variant(), Variant("cambiado")}});
    EXPECT_THROW(ana->ApplyUpdates("DtsPTemporal", logSql, d, -1), Error);
  }
  // Both the user and the date are false: the row claims LUIS and the year 2000, though ANA sends
  // it in a session whose server stands at 2026.
  const Delta forged =
      Change("GN_LOGBO", fields,
             {UpdateKind::Insert,
              {},
              {Variant("E"), Variant("LUIS"), Variant(EncodeDateTime(2000, 1, 1, 0, 0, 0, 0)),
               Variant("firmada por Luis")}});
  EXPECT_TRUE(ana->ApplyUpdates("DtsPTemporal", logSql, forged, -1).empty());
  // The same row goes in once as the main table and once as a companion, since both routes must
  // replace the user and the time. Each adds a row.
  EXPECT_TRUE(ana->ApplyUpdates("DtsPTemporal", kCompanies, OnlyCompanion(forged), -1).empty());
  // An auditor records no change: he may make none.
  EXPECT_THROW(LoggedIn("LUIS")->ApplyUpdates("DtsPTemporal", logSql, forged, -1), Error);
  const auto rows = OpenDatabase(target_)->Query(
      "SELECT LOG_USUA, LOG_FECH, LOG_REGI FROM GN_LOGBO ORDER BY LOG_USUA, LOG_REGI");
  // One row was there at the start and ANA's two deltas added two. A fourth would mean that a
  // refused insertion, by statement or from LUIS, had been stored.
  ASSERT_EQ(rows.rows.size(), 3u);
  // Sorting by LOG_USUA puts ANA's rows at 0 and 1 and that of LUIS at 2. The text 'firmada por
  // Luis' is kept as sent; just the user and the time are the server's.
  for (int i : {0, 1}) {
    EXPECT_EQ(VarToStr(rows.rows[i][0]), "ANA");
    EXPECT_EQ(rows.rows[i][1], Variant(serverTime));
    EXPECT_EQ(VarToStr(rows.rows[i][2]), "firmada por Luis");
  }
  EXPECT_EQ(VarToStr(rows.rows[2][0]), "LUIS");
  EXPECT_EQ(VarToStr(rows.rows[2][2]), "de Luis");
  // Beneath the server's checks, the client connection itself refuses the same.
  std::unique_ptr<Database> db = OpenClientDatabase(target_, ClientLogin{});
  // This connection has no application server in front of it, so it has to be told whose session
  // it is. The insertions below are judged by that name: 'LUIS' throws and 'ANA' adds one row.
  db->SetSession(1, {1}, "ANA");
  for (const char* sql : {"UPDATE GN_LOGBO SET LOG_REGI = 'x'", "DELETE FROM GN_LOGBO",
                          "INSERT INTO GN_LOGBO (LOG_TIPO, LOG_USUA) VALUES ('E', 'LUIS')"})
    EXPECT_THROW(db->Execute(sql), DatabaseError) << sql;
  EXPECT_EQ(db->Execute("INSERT INTO GN_LOGBO (LOG_TIPO, LOG_USUA) VALUES ('E', 'ANA')"), 1);
}

TEST_P(QZ_SUITE(HostileRowsTest), APersonalNoteAndItsDetailsAreItsAuthorsOnly) {
  // In the first test LUIS is refused changes as an auditor. These rights in company 2 let him
  // write there, so that what he is refused below depends on who wrote the note.
  GrantCompany(*OpenDatabase(target_), "LUIS", 2, "D", "SSSSSSSSS");
  // Note 1 is personal (TIP_ALER 'U') and note 2 is for everyone ('G'), both by ANA. Each gets one
  // file and one linked employee, so every query by LUIS should find one row of two.
  Exec("INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA, TIP_ALER, USU_NOTA, LIT_NOTA) VALUES "
       "('FRMEMPLE', 1, 'Privada', 'U', 'ANA', 'secreto'), "
       "('FRMEMPLE', 2, 'Para todos', 'G', 'ANA', 'público')");
  Exec("INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE) VALUES "
       "('FRMEMPLE', 1, '/home/ana/secreto.pdf'), ('FRMEMPLE', 2, '/srv/publico.pdf')");
  // Both employees belong to the company LUIS logs in to, so company rights can't be what hides
  // employee 7 from him.
  Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL) VALUES (2, 7), (2, 8)");
  Exec("INSERT INTO GN_CONOT (FOR_NOTA, RMT_NOTA, COD_EMPR, COD_EMPL) VALUES "
       "('FRMEMPLE', 1, 2, 7), ('FRMEMPLE', 2, 2, 8)");
  auto luis = LoggedIn("LUIS", 2);
  EXPECT_EQ(Rows(*luis, "SELECT COD_EMPL FROM GN_CONOT").size(), 1u);
  EXPECT_EQ(Rows(*luis, "SELECT RMT_NOTA, LIT_NOTA FROM GN_NOTAS").size(), 1u);
  EXPECT_EQ(Rows(*luis, "SELECT LIT_NOTA FROM GN_NOTAS WHERE RMT_NOTA = 1").size(), 0u);
  const auto files = Rows(*luis, "SELECT RUT_FILE FROM GN_NFILE");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(VarToStr(files[0][0]), "/srv/publico.pdf");
  // The condition must also hold when the table has an alias and the rows are counted instead of
  // listed; a count of 1 would reveal that the file exists.
  EXPECT_EQ(Rows(*luis, "SELECT COUNT(*) FROM GN_NFILE F WHERE F.RMT_NOTA = 1")[0][0].AsInteger(),
            0);
  // By statement: what he cannot see he cannot change; no one makes a note another's.
  for (const char* sql :
       {"UPDATE GN_NOTAS SET LIT_NOTA = 'cambiado', TIP_ALER = 'G' WHERE RMT_NOTA = 1",
        "DELETE FROM GN_NOTAS WHERE RMT_NOTA = 1", "DELETE FROM GN_NFILE WHERE RMT_NOTA = 1",
        "UPDATE GN_NFILE SET RUT_FILE = '/tmp/x' WHERE RMT_NOTA = 1",
        "DELETE FROM GN_CONOT WHERE RMT_NOTA = 1"}) {
    // Starting at -1 makes a 0 proof that the server reported it. These statements run without
    // error and match nothing, because the personal note is out of his sight.
    int64_t changed = -1;
    EXPECT_EQ(Execute(*luis, sql, &changed), "") << sql;
    EXPECT_EQ(changed, 0) << sql;
  }
  // These must fail with an error instead of changing 0 rows: they would give a note another
  // author, write in ANA's name, attach details to note 1, or turn her visible note 2 into a
  // personal one.
  for (const char* sql :
       {"UPDATE GN_NOTAS SET USU_NOTA = 'LUIS'",
        "INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA, TIP_ALER, USU_NOTA) VALUES "
        "('FRMEMPLE', 9, 'Falsa', 'G', 'ANA')",
        "INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE) VALUES ('FRMEMPLE', 1, '/tmp/x')",
        "INSERT INTO GN_CONOT (FOR_NOTA, RMT_NOTA, COD_EMPR, COD_EMPL) VALUES ('FRMEMPLE', 1, 2, "
        "9)",
        "UPDATE GN_NOTAS SET TIP_ALER = 'U' WHERE RMT_NOTA = 2"})
    EXPECT_NE(Execute(*luis, sql), "") << sql;
  // By delta, the same.
  const std::vector<FieldDef> noteFields = {Field("FOR_NOTA"),
                                            Field("RMT_NOTA", FieldType::Integer),
                                            Field("TEM_NOTA"), Field("USU_NOTA")};
  const char* notesSql = "SELECT FOR_NOTA, RMT_NOTA, TEM_NOTA, USU_NOTA FROM GN_NOTAS";
  const std::vector<Variant> privateNote = {Variant("FRMEMPLE"), Variant(1), Variant("Privada"),
                                            Variant("ANA")};
  for (const Delta& d : {Change("GN_NOTAS", noteFields,
                                {UpdateKind::Modify,
                                 privateNote,
                                 {Variant(), Variant(), Variant("cambiado"), Variant()}}),
                         Change("GN_NOTAS", noteFields, {UpdateKind::Delete, privateNote, {}})}) {
    // Here the call returns and reports the refused record in its list, so one error is expected
    // for the one record sent.
    const auto errors = luis->ApplyUpdates("DtsPGnNotas", notesSql, d, -1);
    EXPECT_EQ(errors.size(), 1u);
  }
  const Delta fileOfPrivate = Change(
      "GN_NFILE", {Field("FOR_NOTA"), Field("RMT_NOTA", FieldType::Integer), Field("RUT_FILE")},
      {UpdateKind::Insert, {}, {Variant("FRMEMPLE"), Variant(1), Variant("/tmp/y")}});
  EXPECT_EQ(luis->ApplyUpdates("DtsPGnNfile", "SELECT FOR_NOTA, RMT_NOTA, RUT_FILE FROM GN_NFILE",
                               fileOfPrivate, -1)
                .size(),
            1u);
  // His own personal note is his: hers stays hers, and the next number counts both.
  const Delta own = Change(
      "GN_NOTAS", noteFields,
      {UpdateKind::Insert, {}, {Variant("FRMEMPLE"), Variant(3), Variant("Mía"), Variant("LUIS")}});
  EXPECT_TRUE(luis->ApplyUpdates("DtsPGnNotas", notesSql, own, -1).empty());
  // ANA still counts her own two notes, although the table now holds three: the one LUIS has just
  // added stays out of her view.
  EXPECT_EQ(Rows(*LoggedIn("ANA"), "SELECT COUNT(*) FROM GN_NOTAS")[0][0].AsInteger(), 2);
  std::vector<Variant> args = {VarArrayOf({Variant("MaximoNota"), Variant("FRMEMPLE")}), Variant()};
  ASSERT_EQ(luis->CallMethod("Generic", args).AsInteger(), 0);
  // The answer is an array whose element 1 holds the number; 3 is the note LUIS inserted above.
  EXPECT_EQ(args[1].AsArray()[1].AsInteger(), 3);
  // Read on a separate connection, since LUIS can't see this note. The join gives one row per file
  // of note 1, so exactly one row shows that '/home/ana/secreto.pdf' survived and that neither
  // '/tmp/x' nor '/tmp/y' was attached.
  const auto kept = OpenDatabase(target_)->Query(
      "SELECT N.LIT_NOTA, N.TIP_ALER, N.USU_NOTA, F.RUT_FILE FROM GN_NOTAS N JOIN GN_NFILE F "
      "ON F.FOR_NOTA = N.FOR_NOTA AND F.RMT_NOTA = N.RMT_NOTA WHERE N.RMT_NOTA = 1");
  ASSERT_EQ(kept.rows.size(), 1u);
  EXPECT_EQ(Count(target_, "SELECT COUNT(*) FROM GN_CONOT WHERE RMT_NOTA = 1"), 1);
  EXPECT_EQ(VarToStr(kept.rows[0][0]), "secreto");
  EXPECT_EQ(VarToStr(kept.rows[0][1]), "U");
  EXPECT_EQ(VarToStr(kept.rows[0][2]), "ANA");
  EXPECT_EQ(VarToStr(kept.rows[0][3]), "/home/ana/secreto.pdf");
}

TEST_P(QZ_SUITE(HostileRowsTest), TheSharedSettingsAreReadOnlyToClients) {
  // One row in each of the three tables gives the updates and deletions below something to act on,
  // and known values to find again at the end.
  Exec("INSERT INTO GN_PROGR (COD_PROG, RUT_PROG) VALUES ('QCardo', 'https://qcardo/?K=')");
  Exec("INSERT INTO GN_WEBSE (TIP_SERV, RMT_WEBS, WES_URLU) VALUES ('EML', 1, 'http://idiox')");
  Exec("INSERT INTO GN_DVARF (COD_PROG, COD_VARI, VAL_VARF) VALUES ('QZELMI', 'MOSTRAR', 'S')");
  auto ana = LoggedIn("ANA", 2);  // every letter, group changes by statement included
  for (const char* sql :
       {"UPDATE GN_PROGR SET RUT_PROG = '/home/ana/programa' WHERE COD_PROG = 'QCardo'",
        "INSERT INTO GN_PROGR (COD_PROG, RUT_PROG) VALUES ('QOtro', '/tmp/x')",
        "DELETE FROM GN_PROGR", "UPDATE GN_WEBSE SET WES_URLU = 'http://evil'",
        "INSERT INTO GN_WEBSE (TIP_SERV, RMT_WEBS, WES_URLU) VALUES ('EML', 0, 'http://evil')",
        "DELETE FROM GN_WEBSE", "UPDATE GN_DVARF SET VAL_VARF = 'N'", "DELETE FROM GN_DVARF"})
    EXPECT_NE(Execute(*ana, sql), "") << sql;
  // The same change is sent below as the main table and then as a companion, and both must throw.
  const Delta launch =
      Change("GN_PROGR", {Field("COD_PROG"), Field("RUT_PROG")},
             {UpdateKind::Modify, {Variant("QCardo"), Variant()}, {Variant(), Variant("/tmp/x")}});
  EXPECT_THROW(
      ana->ApplyUpdates("DtsPTemporal", "SELECT COD_PROG, RUT_PROG FROM GN_PROGR", launch, -1),
      Error);
  EXPECT_THROW(ana->ApplyUpdates("DtsPTemporal", kCompanies, OnlyCompanion(launch), -1), Error);
  std::unique_ptr<Database> db = OpenClientDatabase(target_, ClientLogin{});
  // As with the audit trail, the client connection is tried without the application server, here
  // in the company where ANA has every letter.
  db->SetSession(1, {2}, "ANA");
  for (const char* sql : {"UPDATE GN_PROGR SET RUT_PROG = 'x'", "DELETE FROM GN_WEBSE",
                          "INSERT INTO GN_DVARF (COD_PROG, COD_VARI) VALUES ('A', 'B')"})
    EXPECT_THROW(db->Execute(sql), DatabaseError) << sql;
  // Clients read them; the operator changes them on the server's own connection.
  SetProgram(*OpenDatabase(target_), {"QCardo", std::nullopt, "https://site/qcardo?K=", "a.html"});
  // The last argument is filled by the call with an array of addresses, one being expected here
  // for the one program named.
  std::vector<Variant> args = {VarArrayOf({Variant("\"QCardo\"")}), Variant("ANA x 2 C"),
                               Variant("C"), Variant("ANA"), Variant()};
  ana->CallMethod("BuscarPathProgramaArreglo", args);
  const std::string address = VarToStr(args[4].AsArray()[0]);
  EXPECT_EQ(address.substr(0, 22), "https://site/qcardo?K=");
  EXPECT_EQ(address.substr(address.size() - 7), ",QCardo");
  // Reading through ANA's session shows two things at once: clients can see these tables, and the
  // refused statements left the first values in place.
  EXPECT_EQ(VarToStr(Rows(*ana, "SELECT WES_URLU FROM GN_WEBSE")[0][0]), "http://idiox");
  EXPECT_EQ(VarToStr(Rows(*ana, "SELECT VAL_VARF FROM GN_DVARF")[0][0]), "S");
}

// What the operator sets: a row is added once, then only the values given change.
TEST_P(QZ_SUITE(HostileRowsTest), TheOperatorAddsASettingOnceAndChangesOnlyWhatHeGives) {
  std::unique_ptr<Database> db = OpenDatabase(target_);
  // Each setting is written twice with the same key. The first call must add the row and the
  // second change it, with std::nullopt meaning that the stored value stays.
  SetProgram(*db, {"QCardo", "Gráficas", "https://a/?K=", std::nullopt});
  SetProgram(*db, {"QCardo", std::nullopt, "https://b/?K=", "qcardo.html"});
  SetWebService(*db, "EML", 1, "http://uno");
  SetWebService(*db, "EML", 1, "http://dos");
  SetSwitch(*db, "QZELMI", "MOSTRAR_ONLINE", "S", "Permite recalcular en línea");
  SetSwitch(*db, "QZELMI", "MOSTRAR_ONLINE", "N", std::nullopt);
  const auto program = db->Query("SELECT NOM_PROG, RUT_PROG, RTF_HELP, ACT_USUA FROM GN_PROGR");
  // A single row shows that the second call found the first one's. The name 'Gráficas' stays
  // because the second call gave none, while the route changes and the help page is filled in.
  ASSERT_EQ(program.rows.size(), 1u);
  EXPECT_EQ(VarToStr(program.rows[0][0]), "Gráficas");
  EXPECT_EQ(VarToStr(program.rows[0][1]), "https://b/?K=");
  EXPECT_EQ(VarToStr(program.rows[0][2]), "qcardo.html");
  // The row also records who changed it, and changes made this way are put down to the operator's
  // user.
  EXPECT_EQ(VarToStr(program.rows[0][3]), kOperatorUser);
  const auto service = db->Query("SELECT WES_URLU FROM GN_WEBSE");
  ASSERT_EQ(service.rows.size(), 1u);
  EXPECT_EQ(VarToStr(service.rows[0][0]), "http://dos");
  const auto flag = db->Query("SELECT VAL_VARF, DES_VARF FROM GN_DVARF");
  ASSERT_EQ(flag.rows.size(), 1u);
  EXPECT_EQ(VarToStr(flag.rows[0][0]), "N");
  EXPECT_EQ(VarToStr(flag.rows[0][1]), "Permite recalcular en línea");
  // A program name made of a space counts as no name and is refused.
  EXPECT_THROW(SetProgram(*db, {" ", std::nullopt, std::nullopt, std::nullopt}), Error);
  EXPECT_THROW(SetWebService(*db, "EMLX", 1, "http://x"), Error);  // longer than TIP_SERV
}

// TEST_P only defines the tests; GoogleTest runs them for the parameters a suite is instantiated
// with, so without this line none of the tests above would run.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(HostileRowsTest));

}  // namespace
}  // namespace quorix::testing
