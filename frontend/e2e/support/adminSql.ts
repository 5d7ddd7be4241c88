// SQL as the stand-in's superuser (scripts/backend psql), for fixtures that the page's API cannot
// create: an organization of a test's own, say. Tests check results through the API, not here.
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";

const SCRIPT = resolve(__dirname, "../../../scripts/backend");

/** Runs `sql` on the instance in `backendDir` and returns psql's unaligned output. */
export function adminSql(backendDir: string, sql: string): string {
  return execFileSync(SCRIPT, ["psql", "-At", "-c", sql], {
    env: { ...process.env, RIVO_BACKEND_DIR: backendDir },
    encoding: "utf8",
  });
}

/** `text` as an SQL string literal. */
export const sqlText = (text: string) => `'${text.replace(/'/g, "''")}'`;
