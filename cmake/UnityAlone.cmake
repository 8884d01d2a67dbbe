# Engine files compiled alone in the unity build: their file-local names (a writer's kHeader and
# kLines tables, helpers of the same name) clash with a neighbour's in one unit, or a class of
# their header derives from one of theirs in an anonymous namespace (GCC's subobject-linkage
# warning, given only where the file is not the unit's own).
set(HVN_UNITY_ALONE
  src/listimport/ItemList.cpp
  src/listimport/ItemStructures.cpp
  src/listimport/NameLists.cpp
  src/listimport/PeopleLists.cpp
  src/listimport/PriceLevels.cpp
  src/lists/Customers.cpp
  src/lists/Employees.cpp
  src/lists/Items.cpp
  src/lists/NameKinds.cpp
  src/lists/SetupData.cpp
  src/lists/SimpleLists.cpp
  src/lists/Vendors.cpp
  src/objlib/CurrencySetup.cpp
  src/objlib/records/TxnKinds.cpp
  src/objlib/stock/StockLines.cpp
  src/session/ItemCrossReference.cpp
  src/sources/packages/XlsbReader.cpp
  src/sources/text/DelimitedReader.cpp
  src/sources/packages/XlsxReader.cpp
  src/txn/banking/InventoryAdjustmentWriter.cpp
  src/txn/banking/JournalEntryWriter.cpp
  src/txn/banking/ReceivePayment2Writer.cpp
  src/txn/banking/ReceivePaymentWriters.cpp
  src/txn/banking/TimeWriter.cpp
  src/txn/common/ItemGroups.cpp
  src/txn/common/PurchaseLines.cpp
  src/txn/common/SalesHeader.cpp
  src/txn/purchases/BillWriter.cpp
  src/txn/purchases/ItemReceiptWriters.cpp
  src/txn/purchases/PurchaseOrderBillWriter.cpp
  src/txn/purchases/PurchaseOrderWriter.cpp
  src/txn/purchases/PurchaseParties.cpp
  src/txn/purchases/VendorCreditWriter.cpp
  src/txn/sales/CreditMemoWriter.cpp
  src/txn/sales/EstimateWriter.cpp
  src/txn/sales/SalesOrderWriter.cpp
  src/txn/sales/SalesReceiptWriter.cpp
  src/txn/sales/StatementChargeWriter.cpp
)
# The log's workbook writer stays in an object of its own, so hvn, which never saves the log as a
# workbook, links neither it nor libxlsxwriter.
list(APPEND HVN_UNITY_ALONE src/txn/common/LogSave.cpp)
