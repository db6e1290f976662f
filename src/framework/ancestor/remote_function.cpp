#include "framework/ancestor/remote_function.h"

#include <exception>
#include <functional>
#include <vector>

#include "data/app_server.h"
#include "data/dcom_connection.h"
#include "platform/failure_text.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Wraps the name in single quotes and doubles those inside: a'b becomes 'a''b'.
std::string Quoted(const std::string& name) {
  std::string out = "'";
  for (char c : name) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

int Call(const std::function<IAppServer&()>& server, const std::string& FunctionName,
         const Variant& pDataIn, Variant& pDataOut, std::string& pStError) {
  pDataOut = Variant(VariantArray(0, -1));
  pStError.clear();
  try {
    std::vector<Variant> parameters = {Variant(FunctionName)};
    if (pDataIn.IsArray()) {
      const VariantArray& in = pDataIn.AsArray();
      for (int i = in.LowBound(); i <= in.HighBound(); ++i) parameters.push_back(in[i]);
    }
    std::vector<Variant> args = {VarArrayOf(std::move(parameters)), Variant()};
    const Variant status = server().CallMethod("Generic", args);
    const Variant& answer = args[1];
    if (answer.IsArray() && answer.AsArray().Count() > 0) {
      const VariantArray& a = answer.AsArray();
      pStError = VarToStr(a[a.LowBound()]);
      if (a.HighBound() > a.LowBound()) {
        VariantArray out(0, a.HighBound() - a.LowBound() - 1);
        for (int i = a.LowBound() + 1; i <= a.HighBound(); ++i) out[i - a.LowBound() - 1] = a[i];
        pDataOut = Variant(std::move(out));
      }
    }
    return status.AsInteger();
  } catch (const std::exception& e) {
    if (Trim(pStError).empty())
      pStError = "Error al llamar la función remota " + Quoted(FunctionName) +
                 "\r\nError: " + FailureText(e);
    return 1;
  }
}

}  // namespace

int ExecRemoteFunctionTS(SDCOMConnection& DCOMConn, const std::string& FunctionName,
                         const Variant& pDataIn, Variant& pDataOut, std::string& pStError) {
  return Call([&]() -> IAppServer& { return DCOMConn.AppServer(); }, FunctionName, pDataIn,
              pDataOut, pStError);
}

int ExecRemoteFunctionTS(IAppServer& DCOMConn, const std::string& FunctionName,
                         const Variant& pDataIn, Variant& pDataOut, std::string& pStError) {
  return Call([&]() -> IAppServer& { return DCOMConn; }, FunctionName, pDataIn, pDataOut, pStError);
}

}  // namespace quorix
