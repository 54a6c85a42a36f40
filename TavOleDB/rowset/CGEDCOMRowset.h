// The rowset of one table: a row per person of the family tree, the columns of the selected table, every cell
// a wide text made when it is fetched and converted to the consumer's binding type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavOleDB/tables/CColumnSet.h"
#include "platform/oledb/RowsetBase.h"

struct IPerson;
struct IPersonManager;
struct ITableManager;

namespace oledb_provider {

class CGEDCOMRowset : public oledb::RowsetBase {
public:
    static constexpr bool tav_aggregatable = true;

    // Starts with the rowset properties of its creator.
    explicit CGEDCOMRowset(const oledb::PropertyTable& properties);
    ~CGEDCOMRowset() override;

    // The command or the session: binds the rowset to the tree and picks the first columns.
    HRESULT SetSite(IUnknown* site) override;
    // The OpenRowset path: the table ID's name selects the table; index IDs are refused.
    HRESULT set_CommandText(const DBID* tableId, const DBID* indexId);
    // Takes the persons of the tree as rows; the number of rows.
    HRESULT execute(DBROWCOUNT* rowCount);

    // Keeps the creating command's token of open rowsets for the rowset's life.
    void hold_Creator(std::shared_ptr<const void> token) { creator_ = std::move(token); }

protected:
    DBCOUNTITEM row_Count() const override { return rows_.size(); }
    std::span<const DBCOLUMNINFO> get_Columns() const override { return columns_.get_Columns(); }
    HRESULT read_Row(DBCOUNTITEM row, const oledb::Accessor& accessor, BYTE* data) override;

private:
    ComPtr<IPersonManager> persons_;
    ComPtr<ITableManager> tables_;
    CColumnSet columns_;
    std::vector<ComPtr<IPerson>> rows_;
    std::u16string idText_;  // the last person ID fetched
    std::shared_ptr<const void> creator_;
};

}  // namespace oledb_provider
