/*
 * Gathers what a report's bands and query parameters read while it runs. The constructor fills one
 * context with the window's rows, the company row, the report variables and a single reading of
 * the server's clock; AttachQueries then adds the report's own queries to it. Query parameters are
 * evaluated against the variables and date of that context, so these are in place before a query
 * is prepared.
 */
#include "framework/report/dynamic_report_run.h"

#include "data/dcom_connection.h"
#include "framework/report/memo_text.h"
#include "framework/report/valor_escrito.h"
#include "platform/variant.h"

namespace quorix {

std::string EvaluateReportExpression(const std::string& expression, const ReportContext& context) {
  std::string out;
  for (const MemoTextPart& part : ParseMemoText(expression)) {
    switch (part.kind) {
      case MemoTextPart::Kind::Literal: out += part.text; break;
      case MemoTextPart::Kind::Date: out += context.date; break;
      case MemoTextPart::Kind::Variable: {
        const auto it = context.variables.find(part.text);
        // An unknown name stops the run instead of becoming empty text, so a misspelt variable
        // cannot silently change what a query selects.
        if (it == context.variables.end())
          throw ReportTemplateError(
              "Variable desconocida en un parámetro del reporte: " + part.text + ".");
        out += it->second;
        break;
      }
      case MemoTextPart::Kind::ValorEscritoNumber: {
        long double value = 0;
        TryStrToFloat(part.text, value);
        out += ValorEscrito(value);
        break;
      }
      default:
        throw ReportTemplateError("El parámetro del reporte solo puede usar variables, [Date] y "
                                  "textos: " +
                                  expression);
    }
  }
  return out;
}

DynamicReportRun::DynamicReportRun(SDCOMConnection& connection, const ReportSession& session,
                                   const TDataSet& rows)
    : connection_(connection), components_(&connection), rows_(rows), companySource_(company_) {
  AbrirEmpresaReporte(company_, connection, session.company);
  const TDateTime now = connection.ServerNow();
  context_.sources["QryDatos"] = &rows_;
  context_.sources["QryGnEmpre"] = &companySource_;
  context_.variables = ReportVariables(session);
  context_.date = ReportDateText(session, now);
}

void DynamicReportRun::AttachQueries(const ReportTemplate& report) {
  for (const ReportQuery& q : report.queries) {
    // Queries added earlier in this loop are in the map too, so two queries of the same name are
    // refused, as is one called QryDatos or QryGnEmpre.
    if (context_.sources.count(q.name))
      throw ReportTemplateError("La consulta " + q.name + " del reporte repite el nombre de otra " +
                                "fuente de datos.");
    auto query = std::make_unique<THvFrxDataSet>(q);
    query->SetDataBase(&connection_);
    query->Prepare(report.parameters, true, [this](const std::string& expression) {
      return EvaluateReportExpression(expression, context_);
    });
    // Registered once Prepare has succeeded: if it throws, the query is destroyed and the map
    // holds no pointer to it. The raw pointer stays valid after the move because the object lives
    // on the heap.
    context_.sources[q.name] = query.get();
    queries_.push_back(std::move(query));
  }
}

}  // namespace quorix
