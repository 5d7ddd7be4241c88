// "Eingang": what waits for a decision in the workspace — the suggestions from its mail, and the
// ideas and unclear items that quick capture kept on this device, each of which can be discarded.
import { useActiveWorkspace, useAuthSession } from "../../data";
import { EmailSuggestionsSection } from "../../communication/email";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { goBackOr } from "../../ui/app/routing";
import { CircleQuestionMark, EmptyState, IconButton, Inbox, Layers, Lightbulb, Screen, SectionHeader, Spinner, Trash2, textStyle, useWriteGuard, type IconGlyph } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { usePagePadding } from "../../ui/theme/breakpoint";
import { useLocalInbox, useRemoveLocalInboxItem } from "../save/saveQueries";
import type { LocalInboxItem } from "../save/localInbox";

export const MORE_ROUTE = "/(app)/(tabs)/mehr";

const created = new Intl.DateTimeFormat("de-DE", { day: "2-digit", month: "2-digit", hour: "2-digit", minute: "2-digit" });

export function inboxSubtitle(count: number): string {
  if (count === 0) return "Vorschläge aus E-Mails, Ideen und unklare Einträge";
  return `${count} ${count === 1 ? "Eintrag" : "Einträge"} aus der Schnellerfassung`;
}

export function CaptureInboxScreen() {
  const { session } = useAuthSession();
  const { activeWorkspace } = useActiveWorkspace(session?.user.id);
  const workspaceId = activeWorkspace?.id;
  const inbox = useLocalInbox(workspaceId);
  const items = workspaceId ? (inbox.data ?? []) : [];
  const header = <PageHeader title="Eingang" subtitle={inboxSubtitle(items.length)} onBack={() => goBackOr(MORE_ROUTE)} />;

  if (!workspaceId) {
    return (
      <Screen>
        {header}
        <EmptyState icon={Layers} title="Bitte Workspace wählen" description="Der Eingang zeigt immer genau einen Arbeitsbereich." />
      </Screen>
    );
  }
  return (
    <Screen>
      {header}
      {inbox.isPending ? <LoadingBody /> : <InboxList workspaceId={workspaceId} items={items} />}
    </Screen>
  );
}

function LoadingBody() {
  const { colors } = useTheme();
  return (
    <div style={{ flex: 1, display: "flex", alignItems: "center", justifyContent: "center" }}>
      <Spinner color={colors.accent} label="Eingang wird geladen" />
    </div>
  );
}

const kinds: Record<LocalInboxItem["kind"], { label: string; icon: IconGlyph; color: "warning" | "fgMuted" }> = {
  idea: { label: "Idee", icon: Lightbulb, color: "warning" },
  unclear: { label: "Unklar", icon: CircleQuestionMark, color: "fgMuted" },
};

function InboxList({ workspaceId, items }: { workspaceId: string; items: LocalInboxItem[] }) {
  const { colors, space, radius, type } = useTheme();
  const padding = usePagePadding();
  const remove = useRemoveLocalInboxItem(workspaceId);
  const removeGuard = useWriteGuard();
  return (
    <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
      <div style={{ maxWidth: 860, padding, display: "flex", flexDirection: "column", gap: space.sm, boxSizing: "border-box" }}>
        <EmailSuggestionsSection workspaceId={workspaceId} />
        {items.length > 0 ? (
          <>
            <SectionHeader title="Aus der Schnellerfassung" count={items.length} />
            <div style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Nur auf diesem Gerät gespeichert, bis es dafür einen festen Platz im Backend gibt.</div>
            {items.map((item) => {
              const kind = kinds[item.kind];
              const tone = colors[kind.color];
              const Icon = kind.icon;
              return (
                <div
                  key={`${item.id}-${item.createdAt}`}
                  data-testid="inbox-item"
                  style={{ display: "flex", alignItems: "flex-start", gap: space.md, padding: space.md, border: `1px solid ${colors.border}`, borderRadius: radius.md, background: colors.bgElevated }}
                >
                  <span style={{ width: 32, height: 32, borderRadius: radius.sm, background: `${tone}1F`, display: "flex", alignItems: "center", justifyContent: "center", flexShrink: 0 }}>
                    <Icon size={16} color={tone} aria-hidden="true" />
                  </span>
                  <div style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 2 }}>
                    <span style={{ ...textStyle(type.body), color: colors.fg, whiteSpace: "pre-wrap", overflowWrap: "anywhere" }}>{item.rawText}</span>
                    <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>
                      {kind.label} · {created.format(new Date(item.createdAt))}
                    </span>
                  </div>
                  <IconButton icon={Trash2} variant="ghost" accessibilityLabel="Verwerfen" disabled={remove.isPending || removeGuard.busy} onPress={() => void removeGuard.run(() => remove.mutateAsync(item.id).catch(() => undefined))} />
                </div>
              );
            })}
          </>
        ) : (
          <EmptyState
            compact
            icon={Inbox}
            title="Eingang leer"
            description="Ideen und Einträge, die die Schnellerfassung nicht eindeutig zuordnen konnte, landen hier."
          />
        )}
      </div>
    </div>
  );
}
