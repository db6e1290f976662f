#pragma once
// The texts of the indicator web pages in the user's language (GN_USUAR.COD_LANG): Spanish, or
// English for language 2.

#include <string>

namespace quorix {

struct WebTexts {
  const char* lang;
  const char* title;
  const char* company;
  const char* change;
  const char* history;
  const char* online;
  const char* columns[12];
  const char* formula;
  const char* variable;
  const char* value;
  const char* minimum;
  const char* satisfactory;
  const char* mean;
  const char* limits;
  const char* signals;
  const char* noSignals;
  const char* noHistory;
  const char* chooseIndicator;
  const char* openAgain;
  const char* noCompany;
  const char* notFound;
  const char* failed;
};

// The texts of language `code` (2 English, anything else Spanish).
const WebTexts& TextsFor(int code);

}  // namespace quorix
