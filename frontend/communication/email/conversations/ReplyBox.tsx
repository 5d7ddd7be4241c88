// The answer to a conversation, written here and sent through the conversation's own mailbox to its
// participants.
import { useState } from "react";
import { Button, Input, Send, textStyle, useWriteGuard } from "../../../ui/kit";
import { useTheme } from "../../../ui/theme";
import { useTextShades } from "../../../ui/theme/textShades";
import type { EmailAccount } from "../types";
import { useSendReply } from "./conversationQueries";
import { newIdempotencyKey, replySubject } from "./conversationText";
import { FUNCTION_TEXT_LIMITS } from "../../../data/textLimits";

export interface ReplyBoxProps {
  workspaceId: string;
  threadId: string;
  subject: string | null;
  addresses: readonly string[];
  account: EmailAccount;
}

const failureText = (error: unknown) => (error instanceof Error && error.message) || "Unbekannter Fehler.";

export function ReplyBox({ workspaceId, threadId, subject, addresses, account }: ReplyBoxProps) {
  const { space, type } = useTheme();
  const { dangerText } = useTextShades();
  const reply = useSendReply(workspaceId, threadId);
  const [text, setText] = useState("");
  const [failure, setFailure] = useState<string | null>(null);
  const guard = useWriteGuard();
  const body = text.trim();

  const send = () =>
    guard.run(async () => {
      if (body === "") return;
      setFailure(null);
      try {
        await reply.mutateAsync({
          emailAccountId: account.id,
          subject: replySubject(subject),
          bodyText: body,
          to: addresses,
          idempotencyKey: newIdempotencyKey(),
        });
        setText("");
      } catch (error) {
        setFailure(failureText(error));
      }
    });

  return (
    <section aria-label="Antworten" style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <Input
        label={`Antworten als ${account.email_address}`}
        placeholder="Nachricht schreiben…"
        value={text}
        onChangeText={setText}
        maxLength={FUNCTION_TEXT_LIMITS.mailBody}
        multiline
        rows={4}
      />
      {failure && (
        <p role="alert" style={{ ...textStyle(type.body), color: dangerText, margin: 0 }}>
          {failure}
        </p>
      )}
      <div>
        <Button label="Senden" size="sm" icon={Send} disabled={body === ""} loading={guard.busy} onPress={() => void send()} />
      </div>
    </section>
  );
}
