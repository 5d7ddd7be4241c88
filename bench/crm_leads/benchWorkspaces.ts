// Workspaces of one's own for the page benchmarks, written straight into the stand-in's database
// (thousands of leads through the create function would take minutes): a company with one admin,
// who owns every lead, and per wanted workspace the default pipeline and that many leads spread
// over its stages, with scores, priorities, next steps and values as the demo data has them.
import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { resolve } from "node:path";

const SCRIPT = resolve(__dirname, "../../scripts/backend");

function psql(backendDir: string, sql: string): string {
  return execFileSync(SCRIPT, ["psql", "-At", "-v", "ON_ERROR_STOP=1", "-c", sql], {
    env: { ...process.env, RIVO_BACKEND_DIR: backendDir },
    encoding: "utf8",
    maxBuffer: 16 * 1024 * 1024,
  });
}

const quote = (text: string) => `'${text.replace(/'/g, "''")}'`;

export interface BenchWorkspace {
  id: string;
  name: string;
  leads: number;
}

/**
 * A new organisation with an admin (the demo password, copied from anna) and one workspace per
 * entry, each holding `leads` live leads assigned to that admin.
 */
export function createLeadWorkspaces(backendDir: string, tag: string, wanted: readonly { name: string; leads: number }[]) {
  const organizationId = randomUUID();
  const userId = randomUUID();
  const user = { email: `bench-${tag}@leads.test`, fullName: "Bea Bench" };
  const workspaces: BenchWorkspace[] = wanted.map((w) => ({ id: randomUUID(), name: w.name, leads: w.leads }));
  const perWorkspace = workspaces
    .map(({ id, name, leads }) => {
      const ws = quote(id);
      const pipeline = quote(randomUUID());
      return `
    INSERT INTO public.workspaces (id, organization_id, name) VALUES (${ws}, ${quote(organizationId)}, ${quote(name)});
    INSERT INTO public.workspace_members (workspace_id, user_id, role_key) VALUES (${ws}, ${quote(userId)}, 'admin');
    INSERT INTO public.pipelines (id, workspace_id, name, is_default) VALUES (${pipeline}, ${ws}, 'Vertriebspipeline', true);
    INSERT INTO public.pipeline_stages (pipeline_id, workspace_id, name, stage_key, position, is_won, is_lost)
      SELECT ${pipeline}, ${ws}, s.name, s.stage_key, s.position, s.is_won, s.is_lost FROM crm.default_stages() s;
    INSERT INTO public.companies (workspace_id, name, city, league)
      SELECT ${ws}, 'Sportverein ' || i || ' e. V.', (ARRAY['Kiel', 'Lübeck', 'Hamburg', 'Rostock'])[1 + i % 4],
             CASE WHEN i % 3 = 0 THEN 'Oberliga' END
        FROM generate_series(1, least(${leads}, 400)) i;
    WITH stages AS (
      SELECT id, is_won, is_lost, row_number() OVER (ORDER BY position) - 1 AS n, count(*) OVER () AS total
        FROM public.pipeline_stages WHERE pipeline_id = ${pipeline}),
    companies AS (
      SELECT id, row_number() OVER (ORDER BY name) - 1 AS n, count(*) OVER () AS total FROM public.companies WHERE workspace_id = ${ws})
    INSERT INTO public.leads (workspace_id, company_id, pipeline_id, pipeline_stage_id, status, priority, score, potential_value,
                              next_action, next_action_at, assigned_to, source_type, created_by)
      SELECT ${ws}, c.id, ${pipeline}, s.id,
             CASE WHEN s.is_won THEN 'WON' WHEN s.is_lost THEN 'LOST' WHEN i % 11 = 0 THEN 'ON_HOLD' ELSE 'ACTIVE' END,
             (ARRAY['LOW', 'MEDIUM', 'HIGH', 'URGENT'])[1 + i % 4],
             CASE WHEN i % 7 = 0 THEN NULL ELSE (i * 37) % 101 END,
             (i % 50) * 1000,
             CASE WHEN i % 5 = 0 THEN NULL ELSE 'Angebot nachfassen' END,
             CASE WHEN i % 5 IN (0, 1) THEN NULL ELSE now() + ((i % 40) - 20) * interval '1 day' END,
             ${quote(userId)}, (ARRAY['referral', 'website', 'event', 'cold_outreach'])[1 + i % 4], ${quote(userId)}
        FROM generate_series(0, ${leads} - 1) i
        JOIN stages s ON s.n = i % s.total
        JOIN companies c ON c.n = i % c.total;`;
    })
    .join("\n");
  psql(
    backendDir,
    // One statement string: psql runs it as one transaction.
    `
    INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
      SELECT ${quote(userId)}, ${quote(user.email)}, encrypted_password, now(), jsonb_build_object('full_name', ${quote(user.fullName)})
        FROM auth.users WHERE email = 'anna@demo.rivo';
    INSERT INTO public.organizations (id, name) VALUES (${quote(organizationId)}, ${quote(`Lead-Messung ${tag}`)});
    INSERT INTO public.organization_members (organization_id, user_id, role_key) VALUES (${quote(organizationId)}, ${quote(userId)}, 'admin');
    ${perWorkspace}
    ANALYZE public.leads;
    ANALYZE public.companies;
    `,
  );
  return { email: user.email, workspaces };
}
