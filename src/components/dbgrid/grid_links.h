#pragma once
// The links from the data grid's column titles to other programs of the suite: which fields are
// linked, how their titles look, and what a right-button press on a linked title starts.

#include <functional>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "platform/variant.h"
#include "session/program_launch.h"

namespace quorix {

// The look of a column title.
struct TitleLook {
  bool blue = false;  // RGB(0,0,255); black otherwise
  bool bold = false;
  bool underline = false;
  friend bool operator==(const TitleLook&, const TitleLook&) = default;
};

// The hand-off text the grid gives the programs it starts, so they find one.
inline constexpr const char* kGridHandOffText = "QUORIX HCM;QZelmi;1.0";

class GridLinks {
 public:
  // Appends the pairs when there are as many names as launch texts (the array's highest index
  // + 1) and turns links on; otherwise nothing happens. Returns whether the pairs were added.
  bool CrearVinculos(const std::vector<std::string>& campos, const Variant& paths);

  bool FVincular() const { return vincular_; }
  const std::vector<std::string>& FCampos() const { return campos_; }
  const std::vector<std::string>& FPaths() const { return paths_; }
  // The launch text of a linked field (case-insensitive), or nullptr.
  const std::string* PathOf(const std::string& fieldName) const;

  // The title of a column while the mouse moves over the titles: black bold, and blue bold
  // underlined when its field is linked.
  TitleLook HoverTitle(const std::string& fieldName) const;

 private:
  std::vector<std::string> campos_;
  std::vector<std::string> paths_;
  bool vincular_ = false;
};

// The condition passed to a linked program for the current row's field text: "" for an empty
// text, "AND UPPER(F) = UPPER (T)" for a text field, "AND F=T" for others.
std::string LinkCondition(const std::string& fieldName, bool textField,
                          const std::string& fieldText);

// What a linked title starts: a launch text without "HTTP" (any case) is a program (the text
// without surrounding blanks) whose one argument is the condition; otherwise an address whose
// scrambled parameter after "K=" gets the company in its third "&"-separated part (every
// occurrence of that part's leading run of digits) and the condition at its end ("&" when the
// parameter holds fewer than six "&", a blank otherwise, then the condition in double quotes),
// scrambled again. An address without "K=" opens as it stands. Throws ConvertError when the
// parameter is no scrambled text.
LanzamientoGrafica ConstruirVinculo(const std::string& launchText, const std::string& condition,
                                    int company);

// The right-button press on a linked title: gives the hand-off text (through `giveHandOff`,
// which throws Error when the library is missing; the grid then raises the missing-library
// message) and starts the launch. A failing start or open is not reported.
void AbrirVinculo(const LanzamientoGrafica& launch, IShell& shell,
                  const std::function<void(const std::string&)>& giveHandOff);

}  // namespace quorix
