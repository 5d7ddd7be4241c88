// One export from the button to the saved file.
import type { QueryClient } from "@tanstack/react-query";
import { OFFLINE_ERROR_MESSAGE, displayNameFor, fetchWorkspaceMembers, getIsOnline, workspaceMembersKey } from "../../data";
import { downloadCsv } from "./downloadCsv";
import { EXPORT_MAX_ROWS, exportCompanies, exportContacts, exportFileName, exportLeads, ownerTextFrom, type CsvExport, type ExportKind } from "./exports";
import type { ImportRowError } from "./runImport";
import { IMPORT_ERROR_HEADERS } from "./exportHeaders";
import { toCsv } from "./toCsv";

export const EXPORT_FAILED = "Der Export ist fehlgeschlagen. Bitte erneut versuchen.";
export const MEMBERS_UNREADABLE =
  "Der Export ist fehlgeschlagen: Die Mitglieder des Arbeitsbereichs konnten nicht gelesen werden. Bitte erneut versuchen.";

/** A failure whose message is already the one to show. */
export class ExportError extends Error {}

export interface SavedExport {
  kind: ExportKind;
  location: string;
  capped: boolean;
}

// The owner column needs the member list; without it every owner would read "Unbekannt", so the
// export fails instead.
async function ownerNames(queryClient: QueryClient, workspaceId: string): Promise<Map<string, string>> {
  try {
    const members = await queryClient.fetchQuery({
      queryKey: workspaceMembersKey(workspaceId),
      queryFn: () => fetchWorkspaceMembers(workspaceId),
      staleTime: 60_000,
      // An export is asked for now: a read that waited for the network would write the file later.
      networkMode: "always",
    });
    return new Map(members.map((member) => [member.userId, displayNameFor(member)]));
  } catch (error) {
    throw new ExportError(MEMBERS_UNREADABLE, { cause: error });
  }
}

async function buildExport(kind: ExportKind, workspaceId: string, queryClient: QueryClient): Promise<CsvExport> {
  switch (kind) {
    case "Unternehmen":
      return exportCompanies(workspaceId);
    case "Kontakte":
      return exportContacts(workspaceId);
    case "Leads":
      return exportLeads(workspaceId, ownerTextFrom(await ownerNames(queryClient, workspaceId)));
  }
}

export async function runExport(
  kind: ExportKind,
  workspace: { id: string; name: string },
  queryClient: QueryClient,
): Promise<SavedExport> {
  // Like every write, an export offline fails at once instead of waiting for the network.
  if (!getIsOnline()) throw new ExportError(OFFLINE_ERROR_MESSAGE);
  const file = await buildExport(kind, workspace.id, queryClient);
  const location = await downloadCsv(exportFileName(kind, workspace.name), file.text);
  return { kind, location, capped: file.capped };
}

export function exportToast({ kind, location, capped }: SavedExport): string {
  const saved = `${kind} exportiert: ${location}`;
  return capped ? `${saved} – nur die ersten ${EXPORT_MAX_ROWS} Zeilen, weitere fehlen in der Datei.` : saved;
}

/** The rows an import could not take, as a file of their own. */
export function saveImportErrors(errors: readonly ImportRowError[], workspaceName: string): Promise<string> {
  const text = toCsv(IMPORT_ERROR_HEADERS, errors.map((error) => [error.row, error.company, error.message]));
  return downloadCsv(exportFileName("Importfehler", workspaceName), text);
}
