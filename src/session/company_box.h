#pragma once
// ICompanyBox: the company box of a session's window (the panel's CBEmpresas, the master form's
// cmbEmpresa): displayed names with a parallel list of codes, and the selected entry.

#include <string>
#include <vector>

namespace quorix {

class ICompanyBox {
 public:
  virtual ~ICompanyBox() = default;
  // Clears the box and fills it: codes into its code list, names as its items.
  virtual void SetCompanies(const std::vector<std::string>& codes,
                            const std::vector<std::string>& names) = 0;
  virtual std::vector<std::string> CompanyCodes() const = 0;
  // Selects the entry of the box (-1 = none).
  virtual void SelectCompany(int index) = 0;
  virtual int SelectedCompany() const = 0;
};

}  // namespace quorix
