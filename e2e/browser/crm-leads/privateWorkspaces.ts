// A company of this run on the shared stand-in, so the CRM screen's writes leave the demo data as
// seeded: "Vertrieb Test" with the default pipeline, a seller and a few leads, and a workspace named
// like the demo's "Vertrieb Süd" without a pipeline, owned by a person who may create one. Its
// people share the demo password.
import { randomBytes, randomUUID } from "node:crypto";
import { adminSql, defaultPipelineSql, personSql, quote } from "../../support/privateWorkspace";

export interface PrivateCrm {
  testWorkspaceId: string;
  suedWorkspaceId: string;
  seller: { email: string; id: string };
  suedOwner: { email: string; id: string };
  /** A company of "Vertrieb Test" without a lead, to be picked in the lead form. */
  existingCompany: string;
  /** The seller's own leads, without a score; their ids sort after any new one's. */
  sellerLeads: { id: string; company: string }[];
  /** A lead of nobody in "Neu", with a score. */
  otherLead: { id: string; company: string };
}

export function createPrivateCrm(backendDir: string, tag: string): PrivateCrm {
  const organizationId = randomUUID();
  const testWorkspaceId = randomUUID();
  const suedWorkspaceId = randomUUID();
  const pipelineId = randomUUID();
  const seller = { email: `verkauf-${tag}@crm.test`, id: randomUUID() };
  const suedOwner = { email: `sued-${tag}@crm.test`, id: randomUUID() };
  const existingCompany = `Bestandskunde ${tag} e. V.`;
  // A new lead's id is random; ids starting with "ffffffff" sort after it among leads without a score.
  const lastId = () => `ffffffff-ffff-4fff-bfff-${randomBytes(6).toString("hex")}`;
  const sellerLeads = [
    { id: lastId(), company: `Alter Kunde A ${tag}` },
    { id: lastId(), company: `Alter Kunde B ${tag}` },
  ];
  const otherLead = { id: randomUUID(), company: `Fremder Kunde ${tag}` };
  const lead = (l: { id: string; company: string }, assignee: string | null, score: number | null) => `
    WITH company AS (
      INSERT INTO public.companies (workspace_id, name, city) VALUES (${quote(testWorkspaceId)}, ${quote(l.company)}, 'Lübeck') RETURNING id)
    INSERT INTO public.leads (id, workspace_id, company_id, pipeline_id, pipeline_stage_id, status, priority, score, assigned_to, created_by)
      SELECT ${quote(l.id)}, ${quote(testWorkspaceId)}, company.id, ${quote(pipelineId)},
             (SELECT id FROM public.pipeline_stages WHERE pipeline_id = ${quote(pipelineId)} AND stage_key = 'new'),
             'ACTIVE', 'MEDIUM', ${score ?? "NULL"}, ${assignee ? quote(assignee) : "NULL"}, ${quote(seller.id)}
        FROM company;`;
  adminSql(
    backendDir,
    `
    INSERT INTO public.organizations (id, name) VALUES (${quote(organizationId)}, ${quote(`CRM Testfirma ${tag}`)});
    INSERT INTO public.workspaces (id, organization_id, name) VALUES
      (${quote(testWorkspaceId)}, ${quote(organizationId)}, ${quote(`Vertrieb Test ${tag}`)}),
      (${quote(suedWorkspaceId)}, ${quote(organizationId)}, 'Vertrieb Süd');
    ${personSql({ ...seller, name: "Vera Verkauf" }, organizationId, [testWorkspaceId], "sales")}
    ${personSql({ ...suedOwner, name: "Svea Süd" }, organizationId, [suedWorkspaceId], "owner")}
    ${defaultPipelineSql(testWorkspaceId, pipelineId)}
    INSERT INTO public.companies (workspace_id, name, city) VALUES (${quote(testWorkspaceId)}, ${quote(existingCompany)}, 'Kiel');
    ${lead(sellerLeads[0]!, seller.id, null)}
    ${lead(sellerLeads[1]!, seller.id, null)}
    ${lead(otherLead, null, 55)}
    `,
  );
  return { testWorkspaceId, suedWorkspaceId, seller, suedOwner, existingCompany, sellerLeads, otherLead };
}
