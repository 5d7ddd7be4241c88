// A company of its own on the shared stand-in, so that importing thousands of rows leaves the demo
// data as seeded: one workspace with the default pipeline, an importing admin, a few companies and
// contacts to be found as duplicates. Its people share the demo password.
import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { resolve } from "node:path";

export interface CsvWorkspace {
  workspaceId: string;
  workspaceName: string;
  importer: { email: string; fullName: string };
  /** Companies already in the workspace: name and place. */
  companies: { name: string; city: string }[];
  /** E-mails of contacts already in the workspace. */
  emails: string[];
}

const SCRIPT = resolve(__dirname, "../../../scripts/backend");

export function psql(backendDir: string, sql: string): string {
  return execFileSync(SCRIPT, ["psql", "-At", "-c", sql], { env: { ...process.env, RIVO_BACKEND_DIR: backendDir }, encoding: "utf8" });
}

const quote = (text: string) => `'${text.replace(/'/g, "''")}'`;

export function createCsvWorkspace(backendDir: string, tag: string, seedCount = 20): CsvWorkspace {
  const organizationId = randomUUID();
  const workspaceId = randomUUID();
  const pipelineId = randomUUID();
  const userId = randomUUID();
  const workspaceName = `Import ${tag}`;
  const importer = { email: `import-${tag}@csv.test`, fullName: "Ida Importeur" };
  const companies = Array.from({ length: seedCount }, (_, i) => ({ name: `Bestandsverein ${i + 1}`, city: (i + 1) % 2 === 1 ? "Flensburg" : "Husum" }));
  const emails = Array.from({ length: seedCount }, (_, i) => `bestand${i + 1}@bestand.test`);
  psql(
    backendDir,
    `
    INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
      SELECT ${quote(userId)}, ${quote(importer.email)}, encrypted_password, now(), jsonb_build_object('full_name', ${quote(importer.fullName)})
        FROM auth.users WHERE email = 'anna@demo.rivo';
    INSERT INTO public.organizations (id, name) VALUES (${quote(organizationId)}, ${quote(`CSV Testfirma ${tag}`)});
    INSERT INTO public.workspaces (id, organization_id, name) VALUES (${quote(workspaceId)}, ${quote(organizationId)}, ${quote(workspaceName)});
    INSERT INTO public.organization_members (organization_id, user_id, role_key) VALUES (${quote(organizationId)}, ${quote(userId)}, 'admin');
    INSERT INTO public.workspace_members (workspace_id, user_id, role_key) VALUES (${quote(workspaceId)}, ${quote(userId)}, 'admin');
    INSERT INTO public.pipelines (id, workspace_id, name, is_default) VALUES (${quote(pipelineId)}, ${quote(workspaceId)}, 'Vertriebspipeline', true);
    INSERT INTO public.pipeline_stages (pipeline_id, workspace_id, name, stage_key, position, is_won, is_lost)
      SELECT ${quote(pipelineId)}, ${quote(workspaceId)}, s.name, s.stage_key, s.position, s.is_won, s.is_lost FROM crm.default_stages() s;
    WITH seeded AS (
      INSERT INTO public.companies (workspace_id, name, city)
        SELECT ${quote(workspaceId)}, 'Bestandsverein ' || i, CASE WHEN i % 2 = 0 THEN 'Husum' ELSE 'Flensburg' END
          FROM generate_series(1, ${seedCount}) i
      RETURNING id, name)
    INSERT INTO public.contacts (workspace_id, company_id, full_name, business_email)
      SELECT ${quote(workspaceId)}, id, 'Bestand ' || substr(name, 16), 'bestand' || substr(name, 16) || '@bestand.test' FROM seeded;
    `,
  );
  return { workspaceId, workspaceName, importer, companies, emails };
}
