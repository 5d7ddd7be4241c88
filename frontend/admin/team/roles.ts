// Role names and pickers, display names and counts as the team screens show them.
import type { Role, WorkspaceMember } from "../../data";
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

export interface WorkspacePerson {
  userId: string;
  fullName: string | null;
  email: string | null;
  roleKeys: string[];
}

/** A workspace's membership rows as people: one entry per user, with every role they hold there. */
export function peopleOf(members: readonly WorkspaceMember[]): WorkspacePerson[] {
  const people = new Map<string, WorkspacePerson>();
  for (const m of members) {
    const person = people.get(m.userId);
    if (person) person.roleKeys.push(m.roleKey);
    else people.set(m.userId, { userId: m.userId, fullName: m.fullName, email: m.email, roleKeys: [m.roleKey] });
  }
  return [...people.values()];
}
