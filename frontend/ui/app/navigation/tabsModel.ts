// What the tabs layout offers, derived from the route, the workspace selection and the rights.
import type { IconGlyph } from "../../kit";
import { Briefcase, Calendar, Ellipsis, House, SquareCheckBig } from "../../kit";
import { AppPath } from "../routing/appPaths";

export type SectionKey = "home" | "kalender" | "aufgaben" | "crm" | "mehr";

export interface SidebarItem {
  key: SectionKey;
  label: string;
  href: string;
  icon: IconGlyph;
  badge?: number;
}

export interface TabsInput {
  segments: readonly string[];
  selection: string | null;
  hasActiveWorkspace: boolean;
  isDesktop: boolean;
  canCreateSomething: boolean;
  permissions: { calendarRead: boolean; tasksRead: boolean; crmRead: boolean };
  unreadCount: number;
}

export interface TabsModel {
  lastSegment: string | undefined;
  canCreate: boolean;
  showFab: boolean;
  createShortcutEnabled: boolean;
  items: SidebarItem[];
}

const FAB_SECTIONS = new Set(["home", "kalender", "aufgaben", "crm"]);

export function tabsModel(input: TabsInput): TabsModel {
  const lastSegment = input.segments[input.segments.length - 1];
  const canCreate = input.selection !== "ALL" && input.hasActiveWorkspace && input.canCreateSomething;
  const showFab = lastSegment !== undefined && FAB_SECTIONS.has(lastSegment) && canCreate;
  const items: SidebarItem[] = [{ key: "home", label: "Start", href: AppPath.home, icon: House }];
  if (input.permissions.calendarRead)
    items.push({ key: "kalender", label: "Kalender", href: AppPath.calendar, icon: Calendar });
  if (input.permissions.tasksRead)
    items.push({ key: "aufgaben", label: "Aufgaben", href: AppPath.tasks, icon: SquareCheckBig });
  if (input.permissions.crmRead) items.push({ key: "crm", label: "CRM", href: AppPath.crm, icon: Briefcase });
  const mehr: SidebarItem = { key: "mehr", label: "Mehr", href: AppPath.more, icon: Ellipsis };
  if (input.unreadCount > 0) mehr.badge = input.unreadCount;
  items.push(mehr);
  return {
    lastSegment,
    canCreate,
    showFab,
    createShortcutEnabled: input.isDesktop ? canCreate : showFab,
    items,
  };
}
