// A company of a test's own on the lane's stand-in, written straight into its database: an
// organization with workspaces and people who share the demo password. For what the demo's shared
// workspaces cannot give a test reliably: a workspace of a few leads (quick capture links by name
// among the first 1,000 leads it reads, which Vertrieb Nord's demo leads nearly fill), or one whose
// settings a test changes.
import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { resolve } from "node:path";

const SCRIPT = resolve(__dirname, "../../scripts/backend");

/** Runs SQL as the stand-in's administrator; the rows it prints, one per line, fields split by "|". */
export function adminSql(backendDir: string, sql: string): string {
  return execFileSync(SCRIPT, ["psql", "-At", "-c", sql], { env: { ...process.env, RIVO_BACKEND_DIR: backendDir }, encoding: "utf8" });
}

export const quote = (text: string): string => `'${text.replace(/'/g, "''")}'`;

/** A person copying the demo's password, with `role` in the organization and in each workspace. */
export function personSql(person: { id: string; email: string; name: string }, organizationId: string, workspaceIds: string[], role: string): string {
  return `
    INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
      SELECT ${quote(person.id)}, ${quote(person.email)}, encrypted_password, now(), jsonb_build_object('full_name', ${quote(person.name)})
        FROM auth.users WHERE email = 'anna@demo.rivo';
    INSERT INTO public.organization_members (organization_id, user_id, role_key, status) VALUES (${quote(organizationId)}, ${quote(person.id)}, ${quote(role)}, 'active');
    ${workspaceIds
      .map((id) => `INSERT INTO public.workspace_members (workspace_id, user_id, role_key, status) VALUES (${quote(id)}, ${quote(person.id)}, ${quote(role)}, 'active');`)
      .join("\n")}`;
}

/** The workspace's default pipeline "Vertriebspipeline" with the nine default stages. */
export function defaultPipelineSql(workspaceId: string, pipelineId: string): string {
  return `
    INSERT INTO public.pipelines (id, workspace_id, name, is_default) VALUES (${quote(pipelineId)}, ${quote(workspaceId)}, 'Vertriebspipeline', true);
    INSERT INTO public.pipeline_stages (pipeline_id, workspace_id, name, stage_key, position, is_won, is_lost)
      SELECT ${quote(pipelineId)}, ${quote(workspaceId)}, s.name, s.stage_key, s.position, s.is_won, s.is_lost FROM crm.default_stages() s;`;
}

export interface PrivateWorkspace {
  organizationId: string;
  workspaceId: string;
  /** Its one member, a seller ("sales"), who signs in with the demo password. */
  seller: { id: string; email: string; name: string };
}

/** An organization of its own with one workspace "<name> <tag>" with the default pipeline and a seller. */
export function createPrivateWorkspace(backendDir: string, name: string, tag: string): PrivateWorkspace {
  const organizationId = randomUUID();
  const workspaceId = randomUUID();
  const seller = { id: randomUUID(), email: `verkauf-${name.toLowerCase().replace(/\W+/g, "-")}-${tag}@crm.test`, name: "Vera Verkauf" };
  adminSql(
    backendDir,
    `
    INSERT INTO public.organizations (id, name) VALUES (${quote(organizationId)}, ${quote(`${name} Testfirma ${tag}`)});
    INSERT INTO public.workspaces (id, organization_id, name) VALUES (${quote(workspaceId)}, ${quote(organizationId)}, ${quote(`${name} ${tag}`)});
    ${personSql(seller, organizationId, [workspaceId], "sales")}
    ${defaultPipelineSql(workspaceId, randomUUID())}
    `,
  );
  return { organizationId, workspaceId, seller };
}
