// An organization of a test file's own on the shared stand-in: its workspaces, each with the default
// sales pipeline, and people with the roles the file names. Files run side by side on one instance,
// so a file that creates or changes CRM rows, tasks or appointments, signs its user out, or counts
// rows that others could add works here; nothing it does shows in the demo organization, and no
// other file changes what it sees. Its people sign in with the demo password.
import { randomUUID } from "node:crypto";
import { adminSql, sqlText } from "./adminSql";
import type { DemoUser, E2eEnv } from "./env";

export interface PrivatePersonSpec {
  fullName: string;
  /** Role key in the organization and in each of its workspaces ("admin", "sales", "viewer", …). */
  role: string;
  /** Indexes of the workspaces the person belongs to (default: the first); [] for none. */
  workspaces?: number[];
}

export interface PrivatePerson extends DemoUser {
  id: string;
  fullName: string;
}

export interface PrivateOrganization<Key extends string> {
  id: string;
  name: string;
  workspaces: { id: string; name: string }[];
  people: Record<Key, PrivatePerson>;
}

let made = 0;

/**
 * A new organization named "`label` <unique tag>" with workspaces of the given names and the people
 * of `people` (keyed by the names the test uses for them).
 */
export function createPrivateOrganization<Key extends string>(
  env: E2eEnv,
  label: string,
  workspaceNames: string[],
  people: Record<Key, PrivatePersonSpec>,
): PrivateOrganization<Key> {
  made += 1;
  const tag = `${Date.now().toString(36)}${process.pid.toString(36)}${made}`;
  const slug = label.toLowerCase().replace(/[^a-z0-9]+/g, "-");
  const organization = { id: randomUUID(), name: `${label} ${tag}` };
  const workspaces = workspaceNames.map((name) => ({ id: randomUUID(), name }));
  const persons = {} as Record<Key, PrivatePerson>;
  const statements = [
    `INSERT INTO public.organizations (id, name) VALUES (${sqlText(organization.id)}, ${sqlText(organization.name)});`,
  ];
  for (const workspace of workspaces) {
    const pipeline = randomUUID();
    statements.push(
      `INSERT INTO public.workspaces (id, organization_id, name) VALUES (${sqlText(workspace.id)}, ${sqlText(organization.id)}, ${sqlText(workspace.name)});`,
      `INSERT INTO public.pipelines (id, workspace_id, name, is_default) VALUES (${sqlText(pipeline)}, ${sqlText(workspace.id)}, 'Vertriebspipeline', true);`,
      `INSERT INTO public.pipeline_stages (pipeline_id, workspace_id, name, stage_key, position, is_won, is_lost)
         SELECT ${sqlText(pipeline)}, ${sqlText(workspace.id)}, s.name, s.stage_key, s.position, s.is_won, s.is_lost FROM crm.default_stages() s;`,
    );
  }
  for (const [key, spec] of Object.entries(people) as [Key, PrivatePersonSpec][]) {
    const person = { id: randomUUID(), email: `${slug}-${key.toLowerCase()}-${tag}@private.test`, password: env.demoPassword, fullName: spec.fullName };
    persons[key] = person;
    statements.push(
      `INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
         SELECT ${sqlText(person.id)}, ${sqlText(person.email)}, encrypted_password, now(), jsonb_build_object('full_name', ${sqlText(person.fullName)})
           FROM auth.users WHERE email = 'anna@demo.rivo';`,
      `INSERT INTO public.organization_members (organization_id, user_id, role_key) VALUES (${sqlText(organization.id)}, ${sqlText(person.id)}, ${sqlText(spec.role)});`,
    );
    for (const index of spec.workspaces ?? [0]) {
      statements.push(
        `INSERT INTO public.workspace_members (workspace_id, user_id, role_key) VALUES (${sqlText(workspaces[index]!.id)}, ${sqlText(person.id)}, ${sqlText(spec.role)});`,
      );
    }
  }
  adminSql(env.backendDir, `BEGIN;\n${statements.join("\n")}\nCOMMIT;`);
  return { ...organization, workspaces, people: persons };
}
