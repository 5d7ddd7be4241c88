// "KI-Entwürfe zur Freigabe": the AI's reply drafts that wait for approval, to discard or to send
// after a confirmation that names the recipients. One confirmation sends with one idempotency key,
// and its "Senden" stays disabled while the send runs, so a double click sends the draft once.
import { useState } from "react";
import { Button, Dialog, SectionHeader, Send, textStyle, useWriteGuard } from "../../../ui/kit";
import { useTheme } from "../../../ui/theme";
import { useTextShades } from "../../../ui/theme/textShades";
import type { EmailDraft } from "../types";
import { useApproveAndSendDraft, useRejectDraft } from "./conversationQueries";
import { draftConfirmation, newIdempotencyKey } from "./conversationText";

export interface ThreadDraftsProps {
  workspaceId: string;
  threadId: string;
  /** The drafts that wait for approval, newest first. */
  drafts: readonly EmailDraft[];
  addresses: readonly string[];
  canSend: boolean;
}

const failureText = (error: unknown) => (error instanceof Error && error.message) || "Unbekannter Fehler.";

export function ThreadDrafts({ workspaceId, threadId, drafts, addresses, canSend }: ThreadDraftsProps) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const approve = useApproveAndSendDraft(workspaceId, threadId);
  const reject = useRejectDraft(workspaceId, threadId);
  const [selected, setSelected] = useState<{ draftId: string; idempotencyKey: string } | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  // One decision at a time on the thread's drafts: a double press sends or discards once.
  const guard = useWriteGuard();
  // A refetch that takes the selected draft out of the waiting list closes the dialog.
  const selectedDraft = selected ? drafts.find((d) => d.id === selected.draftId) : undefined;

  const send = () =>
    guard.run(async () => {
      if (!selected || !selectedDraft) return;
      setFailure(null);
      try {
        await approve.mutateAsync({ draft: selectedDraft, to: addresses, idempotencyKey: selected.idempotencyKey });
      } catch (error) {
        setFailure(failureText(error));
      } finally {
        setSelected(null);
      }
    });

  return (
    <section aria-label="KI-Entwürfe zur Freigabe" style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title="KI-Entwürfe zur Freigabe" count={drafts.length} />
      {failure && (
        <p role="alert" style={{ ...textStyle(type.body), color: dangerText, margin: 0 }}>
          {failure}
        </p>
      )}
      {drafts.map((draft) => (
        <article
          key={draft.id}
          data-draft={draft.id}
          style={{
            display: "flex",
            flexWrap: "wrap",
            alignItems: "flex-start",
            gap: space.md,
            padding: space.lg,
            borderRadius: 8,
            border: `1px dashed ${colors.accent}`,
            background: colors.bgElevated,
          }}
        >
          <div style={{ flex: "1 1 320px", minWidth: 0, display: "flex", flexDirection: "column", gap: space.xs }}>
            {draft.subject && <span style={{ ...textStyle(type.label), color: colors.fg, overflowWrap: "anywhere" }}>{draft.subject}</span>}
            <p style={{ ...textStyle(type.body), color: colors.fg, margin: 0, whiteSpace: "pre-wrap", overflowWrap: "anywhere", userSelect: "text" }}>
              {draft.body_text ?? ""}
            </p>
          </div>
          {canSend && (
            <div style={{ display: "flex", gap: space.sm, flexShrink: 0, marginLeft: "auto" }}>
              <Button
                label="Verwerfen"
                variant="ghost"
                size="sm"
                loading={reject.isPending && reject.variables === draft.id}
                disabled={guard.busy}
                onPress={() => void guard.run(() => reject.mutateAsync(draft.id).catch(() => undefined))}
              />
              <Button
                label="Prüfen & senden"
                size="sm"
                icon={Send}
                loading={approve.isPending}
                onPress={() => setSelected({ draftId: draft.id, idempotencyKey: newIdempotencyKey() })}
              />
            </div>
          )}
        </article>
      ))}
      <Dialog
        visible={selectedDraft !== undefined}
        title="KI-Entwurf senden?"
        description={draftConfirmation(addresses)}
        onCancel={() => setSelected(null)}
        actions={[
          { label: "Abbrechen", variant: "secondary", onPress: () => setSelected(null) },
          { label: "Senden", variant: "primary", disabled: guard.busy, onPress: () => void send() },
        ]}
      />
    </section>
  );
}
