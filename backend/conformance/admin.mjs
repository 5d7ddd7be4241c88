// Statements as the database's superuser on the suite's instance (scripts/backend psql), for
// fixtures and catalogue checks that no client of the gateway could make.
import { execFileSync } from 'node:child_process';

export const backendScript = new URL('../../scripts/backend', import.meta.url).pathname;

// Runs `sql` (psql input: statements and meta-commands) and returns its unaligned output, fields
// separated by "|". A failing statement throws with psql's message.
export function adminSql(sql, env = process.env) {
  return execFileSync(backendScript, ['psql', '-tA', '-F', '|', '-f', '-'], { input: sql, env, encoding: 'utf8' });
}
