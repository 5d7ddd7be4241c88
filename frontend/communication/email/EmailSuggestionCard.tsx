// One follow-up proposed from a mail: what it is, whom it is from, what the mail says, and what can be
// done with it — take it over or dismiss it, or for a task made automatically, look at it or undo it.
import { pushRoute } from "../../ui/app/routing";
import { Button, DueLabel, Mail, StatusPill, textStyle, useToast, useWriteGuard } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useAcceptEmailSuggestion, useDismissEmailSuggestion, useUndoEmailAutoTask } from "./emailQueries";
import { threadRoute } from "./threadRoute";
import type { EmailSuggestion } from "./types";
import { confidenceLabel, senderLabel, suggestionTypeIcon, suggestionTypeLabel } from "./vocabulary";

const TASK_ROUTE = "/(app)/(tabs)/aufgaben/";

const failureText = (error: unknown) => (error instanceof Error && error.message) || "Unbekannter Fehler.";

export function EmailSuggestionCard({ suggestion, workspaceId }: { suggestion: EmailSuggestion; workspaceId: string }) {
  const { colors, radius, space, type } = useTheme();
  const toast = useToast();
  const accept = useAcceptEmailSuggestion(workspaceId);
  const dismiss = useDismissEmailSuggestion(workspaceId);
  const undo = useUndoEmailAutoTask(workspaceId);
  const auto = suggestion.status === "auto_created";
  const Icon = suggestionTypeIcon(suggestion.suggestion_type);
  const typeLabel = suggestionTypeLabel(suggestion.suggestion_type);
  const confidence = auto ? null : confidenceLabel(suggestion.confidence === null ? null : Number(suggestion.confidence));
  const text = suggestion.summary || suggestion.description;
  const thread = threadRoute(suggestion.thread_id);
  // One decision at a time: a double press, or "Verwerfen" while "Übernehmen" runs, starts nothing.
  // The card may leave the list before the answer; the awaited call tells it either way.
  const guard = useWriteGuard();
  const run = (write: () => Promise<void>, success?: string) =>
    void guard.run(async () => {
      try {
        await write();
        if (success) toast.show(success, "success");
      } catch (error) {
        toast.show(failureText(error), "danger");
      }
    });

  return (
    <article
      aria-label={suggestion.title}
      data-suggestion={suggestion.id}
      style={{
        display: "flex",
        alignItems: "flex-start",
        gap: space.md,
        padding: space.md,
        border: `1px solid ${colors.border}`,
        borderRadius: radius.md,
        background: colors.bgElevated,
      }}
    >
      <span
        aria-hidden
        style={{
          width: 32,
          height: 32,
          flexShrink: 0,
          borderRadius: radius.sm,
          background: `${colors.accent}1F`,
          display: "flex",
          alignItems: "center",
          justifyContent: "center",
        }}
      >
        <Icon size={16} color={colors.accent} />
      </span>
      <div style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: space.xs }}>
        <span style={{ ...textStyle(type.label), color: colors.fg, overflowWrap: "anywhere" }}>{suggestion.title}</span>
        <span style={{ display: "flex", alignItems: "center", gap: space.xs, ...textStyle(type.caption), color: colors.fgMuted, minWidth: 0 }}>
          <Mail size={12} color={colors.fgMuted} aria-hidden style={{ flexShrink: 0 }} />
          <span style={{ overflowWrap: "anywhere" }}>
            {senderLabel(suggestion)}
            {suggestion.subject ? ` · „${suggestion.subject}“` : ""}
          </span>
        </span>
        {text && (
          <span
            style={{
              ...textStyle(type.body),
              color: colors.fg,
              display: "-webkit-box",
              WebkitLineClamp: 3,
              WebkitBoxOrient: "vertical",
              overflow: "hidden",
              overflowWrap: "anywhere",
            }}
          >
            {text}
          </span>
        )}
        <div style={{ display: "flex", flexWrap: "wrap", alignItems: "center", gap: space.sm, marginTop: 2 }}>
          {typeLabel && <StatusPill label={typeLabel} />}
          {auto && <StatusPill label="Automatisch angelegt" tone="success" />}
          {confidence && <StatusPill label={confidence} tone="info" />}
          <DueLabel iso={suggestion.due_at ?? suggestion.start_at} />
        </div>
        <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm, marginTop: space.xs }}>
          {auto ? (
            <>
              {suggestion.created_task_id && (
                <Button label="Aufgabe ansehen" variant="secondary" size="sm" onPress={() => pushRoute(TASK_ROUTE + suggestion.created_task_id)} />
              )}
              <Button
                label="Rückgängig"
                variant="ghost"
                size="sm"
                loading={guard.busy}
                onPress={() => run(() => undo.mutateAsync(suggestion.id), "Automatisch angelegte Aufgabe entfernt.")}
              />
            </>
          ) : (
            <>
              <Button
                label="Übernehmen"
                size="sm"
                loading={guard.busy && accept.isPending}
                disabled={guard.busy}
                onPress={() => run(() => accept.mutateAsync({ suggestionId: suggestion.id }), `${typeLabel ?? "Eintrag"} angelegt.`)}
              />
              <Button
                label="Verwerfen"
                variant="ghost"
                size="sm"
                loading={guard.busy && dismiss.isPending}
                disabled={guard.busy}
                onPress={() => run(() => dismiss.mutateAsync(suggestion.id))}
              />
            </>
          )}
          {thread && <Button label="E-Mail öffnen" variant="ghost" size="sm" onPress={() => pushRoute(thread)} />}
        </div>
      </div>
    </article>
  );
}
