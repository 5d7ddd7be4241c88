// Page of the import benchmark: the page's own reader, import loop and backend client, driven
// through `window.csvImportHarness`; it counts the requests the loop sends.
import { signInWithPassword } from "../../../frontend/data";
import { readImportFile } from "../../../frontend/admin/csv/importFile";
import { guessMapping } from "../../../frontend/admin/csv/importFields";
import { createImportApi } from "../../../frontend/admin/csv/importApi";
import { toRecords } from "../../../frontend/admin/csv/records";
import { runImport, type ImportResult } from "../../../frontend/admin/csv/runImport";
import { backendClient } from "../../../frontend/data/client";

let requests = 0;
const send = window.fetch.bind(window);
window.fetch = (input, init) => {
  if (String(input instanceof Request ? input.url : input).includes("/rest/v1/")) requests += 1;
  return send(input, init);
};

export interface ImportRun {
  records: number;
  requests: number;
  ms: number;
  result: ImportResult;
}

const harness = {
  async signIn(email: string, password: string): Promise<void> {
    await signInWithPassword(email, password);
  },
  async run(base64: string, workspaceId: string): Promise<ImportRun> {
    const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
    const read = readImportFile(bytes);
    if (!read.ok) throw new Error(read.message);
    const records = toRecords(read.file.rows, guessMapping(read.file.headers), read.file.rowNumbers);
    const { data } = await backendClient.auth.getUser();
    requests = 0;
    const start = performance.now();
    const result = await runImport(records, createImportApi(workspaceId, data.user?.id), { createLeads: true });
    return { records: records.length, requests, ms: performance.now() - start, result };
  },
};

declare global {
  interface Window {
    csvImportHarness: typeof harness;
  }
}
window.csvImportHarness = harness;
