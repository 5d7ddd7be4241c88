// "Verlauf": every mail of the conversation in order, each with its sender, time and text.
import { Avatar, SectionHeader, singleLine, textStyle } from "../../../ui/kit";
import { useTextShades, useTheme } from "../../../ui/theme";
import type { EmailMessage } from "../types";
import { messageTime, senderName } from "./conversationText";

export function ThreadHistory({ messages }: { messages: readonly EmailMessage[] }) {
  const { colors, space, type } = useTheme();
  return (
    <section aria-label="Verlauf" style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title="Verlauf" count={messages.length} />
      {messages.length === 0 ? (
        <p style={{ ...textStyle(type.body), color: colors.fgMuted, margin: 0 }}>Noch keine Nachrichten in dieser Unterhaltung.</p>
      ) : (
        messages.map((message) => <MessageCard key={message.id} message={message} />)
      )}
    </section>
  );
}

function MessageCard({ message }: { message: EmailMessage }) {
  const { colors, radius, space, type } = useTheme();
  const name = senderName(message);
  const address = message.sender_email?.trim() ?? "";
  const showAddress = Boolean(message.sender_name?.trim()) && address !== "";
  const time = messageTime(message);
  const body = message.body_text ?? message.snippet ?? "";
  return (
    <article
      data-message={message.id}
      style={{
        display: "flex",
        flexDirection: "column",
        gap: space.md,
        padding: space.lg,
        border: `1px solid ${colors.border}`,
        borderRadius: radius.md,
        background: colors.bgElevated,
      }}
    >
      <div style={{ display: "flex", alignItems: "flex-start", gap: space.sm }}>
        <Avatar name={message.sender_name} size={28} />
        <div style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column" }}>
          <span style={{ ...textStyle(type.label), ...singleLine, color: colors.fg }}>{name}</span>
          {showAddress && <span style={{ ...textStyle(type.caption), ...singleLine, color: colors.fgMuted }}>{address}</span>}
        </div>
        {time && <span style={{ ...textStyle(type.caption), color: colors.fgMuted, whiteSpace: "nowrap", flexShrink: 0 }}>{time}</span>}
      </div>
      {body && (
        <p style={{ ...textStyle(type.body), color: colors.fg, margin: 0, whiteSpace: "pre-wrap", overflowWrap: "anywhere", userSelect: "text" }}>{body}</p>
      )}
      <DeliveryState status={message.delivery_status} />
    </article>
  );
}

/** An outgoing mail that has not reached its server says so; a sent or incoming one says nothing. */
function DeliveryState({ status }: { status: EmailMessage["delivery_status"] }) {
  const { colors, type } = useTheme();
  const { dangerText } = useTextShades();
  if (status === "queued") return <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Wird gesendet …</span>;
  if (status === "failed") {
    return (
      <span role="status" style={{ ...textStyle(type.caption), color: dangerText }}>
        Nicht gesendet: Die E-Mail konnte nicht zugestellt werden.
      </span>
    );
  }
  return null;
}
