import { ImportExportScreen } from "../../../../admin/csv/ImportExportScreen";

export default function MehrImportRoute() {
  return <ImportExportScreen />;
}
