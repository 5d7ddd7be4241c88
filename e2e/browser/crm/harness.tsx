// Test page of the CRM's data layer: the page's own data functions, hooks and backend client
// under the persisted query cache, driven by the browser tests through `window.crmHarness`.
import { useState, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { QueryCacheProvider, signInWithPassword } from "../../../frontend/data";
import { backendClient } from "../../../frontend/data/client";
import * as companies from "../../../frontend/crm/companiesApi";
import * as documents from "../../../frontend/crm/documentsApi";
import * as leads from "../../../frontend/crm/leadsApi";
import * as pipelines from "../../../frontend/crm/pipelinesApi";
import * as request from "../../../frontend/crm/crmRequest";
import * as writes from "../../../frontend/crm/writesApi";
import * as mutations from "../../../frontend/crm/crmMutations";
import * as pipelineQueries from "../../../frontend/crm/pipelineQueries";
import * as queries from "../../../frontend/crm/crmQueries";
import * as realtime from "../../../frontend/crm/realtime";
import { crmKeys } from "../../../frontend/crm/keys";
import * as metrics from "../../../frontend/crm/metrics";
import * as describeActivity from "../../../frontend/crm/vocabulary/describeActivity";
import * as errors from "../../../frontend/crm/vocabulary/errors";
import * as labels from "../../../frontend/crm/vocabulary/labels";
import type { LeadListFilters } from "../../../frontend/crm/types";
import { formatEuro } from "../../../frontend/ui/money";
import { euroMismatches } from "../../../frontend/ui/money/euroSamples";

/** What the test mounts: lead lists with their feed, and bare feeds by id. */
interface Mounted {
  leadLists: { key: string; workspaceId: string; filters?: LeadListFilters }[];
  leadFeeds: { key: string; workspaceId: string }[];
  activityFeeds: { key: string; leadId: string }[];
  noteWriter: { leadId: string } | null;
}

// The CRM's data functions, hooks and vocabulary as the tests reach them, not only what its index
// offers other features.
const crm = {
  crmKeys,
  ...request,
  ...companies,
  ...leads,
  ...writes,
  ...pipelines,
  ...documents,
  ...queries,
  ...mutations,
  ...pipelineQueries,
  ...realtime,
  ...labels,
  ...describeActivity,
  ...errors,
  ...metrics,
};

const nothing: Mounted = { leadLists: [], leadFeeds: [], activityFeeds: [], noteWriter: null };
let setMounted: (update: (current: Mounted) => Mounted) => void = () => undefined;

function LeadList({ workspaceId, filters = {} }: { workspaceId: string; filters?: LeadListFilters }) {
  crm.useLeadsRealtime(workspaceId);
  const leads = crm.useWorkspaceLeads(workspaceId, filters);
  const rows = leads.data?.pages.flat() ?? [];
  return (
    <ul data-testid={`leads-${workspaceId}`} data-state={leads.status}>
      {rows.map((lead) => (
        <li key={lead.id} data-id={lead.id} data-score={String(lead.score)}>
          {lead.companies?.name ?? "Unbekanntes Unternehmen"}
        </li>
      ))}
    </ul>
  );
}

function LeadFeed({ workspaceId }: { workspaceId: string }) {
  crm.useLeadsRealtime(workspaceId);
  return null;
}

function ActivityFeed({ leadId }: { leadId: string }) {
  crm.useLeadActivitiesRealtime(leadId);
  return null;
}

function NoteWriter({ leadId }: { leadId: string }) {
  const addNote = crm.useAddLeadNote(leadId);
  const [note, setNote] = useState("");
  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        addNote.mutate({ note });
      }}
    >
      <input aria-label="Notiz" value={note} onChange={(event) => setNote(event.target.value)} />
      <button type="submit">Notiz speichern</button>
      <p data-testid="note-state">{addNote.isError ? `error:${addNote.error.message}` : addNote.status}</p>
    </form>
  );
}

function Harness(): ReactNode {
  const [mounted, update] = useState<Mounted>(nothing);
  setMounted = update;
  return (
    <main>
      {mounted.leadLists.map(({ key, workspaceId, filters }) => (
        <LeadList key={key} workspaceId={workspaceId} filters={filters} />
      ))}
      {mounted.leadFeeds.map(({ key, workspaceId }) => (
        <LeadFeed key={key} workspaceId={workspaceId} />
      ))}
      {mounted.activityFeeds.map(({ key, leadId }) => (
        <ActivityFeed key={key} leadId={leadId} />
      ))}
      {mounted.noteWriter && <NoteWriter leadId={mounted.noteWriter.leadId} />}
    </main>
  );
}

const harness = {
  crm,
  backendClient,
  signIn: (email: string, password: string) => signInWithPassword(email, password),
  /** The topics of the client's open channels. */
  channels: () => backendClient.getChannels().map((channel) => channel.topic),
  mount: (change: (current: Mounted) => Mounted) => setMounted(change),
  /** The euro samples this engine formats differently; empty when all agree. */
  euroMismatches: () => euroMismatches(formatEuro),
};

declare global {
  interface Window {
    crmHarness: typeof harness;
  }
}
window.crmHarness = harness;

const container = document.getElementById("root");
if (container) {
  createRoot(container).render(
    <QueryCacheProvider>
      <Harness />
    </QueryCacheProvider>,
  );
}
