// Role names and pickers, display names and counts as the team screens show them.
import type { Role } from "../../backend";
import type { SelectOption } from "../../ui/kit";

/** The label of the role with this key, or the key itself when no role matches. */
export function roleLabel(roles: readonly Role[], key: string): string {
  return roles.find((role) => role.key === key)?.label ?? key;
}

/** Every role, lowest rank first, for the role pickers. */
export function roleOptions(roles: readonly Role[]): SelectOption[] {
  return [...roles].sort((a, b) => a.rank - b.rank).map((role) => ({ value: role.key, label: role.label }));
}

/** "1 Mitglied", "3 Mitglieder", "0 Mitglieder". */
export function countLabel(count: number, one: string, many: string): string {
  return `${count} ${count === 1 ? one : many}`;
}

/** A German short date in local time without leading zeros: 4.3.2026. */
export function shortDate(iso: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return "";
  return `${date.getDate()}.${date.getMonth() + 1}.${date.getFullYear()}`;
}
