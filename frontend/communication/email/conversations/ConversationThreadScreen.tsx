// "Unterhaltung": one conversation with the AI's summary and label, the AI's drafts waiting for
// approval, the history of its mails, and the reply box.
import type { ReactNode } from "react";
import { useActiveWorkspace, useAuthSession, usePermission } from "../../../data";
import { PageHeader } from "../../../ui/app/header/PageHeader";
import { goBackOr } from "../../../ui/app/routing";
import { ErrorState, Spinner } from "../../../ui/kit";
import { useTheme } from "../../../ui/theme";
import { usePagePadding } from "../../../ui/theme/breakpoint";
import { CONVERSATIONS_ROUTE, isUuid } from "../threadRoute";
import type { EmailMessage, EmailThread } from "../types";
import { AiSummaryBox } from "./AiSummaryBox";
import { useEmailAccounts, useEmailDrafts, useMessages, useThread } from "./conversationQueries";
import {
  extractAiClassificationLabel,
  extractAiSummaryText,
  isWaitingDraft,
  participantAddresses,
  subjectLabel,
  threadSubtitle,
} from "./conversationText";
import { ReplyBox } from "./ReplyBox";
import { ThreadDrafts } from "./ThreadDrafts";
import { ThreadHistory } from "./ThreadHistory";

const back = () => goBackOr(CONVERSATIONS_ROUTE);

export function ConversationThreadScreen({ threadId }: { threadId: string | undefined }) {
  const { colors } = useTheme();
  // An id that is no UUID names no conversation; it is not sent to the backend.
  const id = isUuid(threadId) ? threadId : undefined;
  const thread = useThread(id);
  const messages = useMessages(id);

  if (id && (thread.isPending || messages.isPending)) {
    return (
      <Frame title="Unterhaltung">
        <div style={{ flex: 1, display: "flex", alignItems: "center", justifyContent: "center" }}>
          <Spinner color={colors.accent} label="Unterhaltung wird geladen" />
        </div>
      </Frame>
    );
  }
  if (!id || !thread.data) {
    return (
      <Frame title="Unterhaltung">
        <ErrorState
          description="Diese Unterhaltung konnte nicht geladen werden."
          error={thread.error ?? undefined}
          onRetry={id ? () => void thread.refetch() : undefined}
          missing={{ title: "Unterhaltung nicht gefunden", description: "Diese Unterhaltung gibt es nicht, oder du hast keinen Zugriff darauf." }}
        />
      </Frame>
    );
  }
  // A failed messages read shows as an empty history.
  return <ThreadView thread={thread.data} messages={messages.data ?? []} />;
}

function Frame({ title, subtitle, children }: { title: string; subtitle?: string; children: ReactNode }) {
  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      <PageHeader title={title} subtitle={subtitle} onBack={back} />
      <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>{children}</div>
    </div>
  );
}

function ThreadView({ thread, messages }: { thread: EmailThread; messages: readonly EmailMessage[] }) {
  const { space } = useTheme();
  const padding = usePagePadding();
  const { session } = useAuthSession();
  const { activeWorkspace } = useActiveWorkspace(session?.user.id);
  const canSend = usePermission("email.send");
  const accounts = useEmailAccounts(activeWorkspace?.id);
  const drafts = useEmailDrafts(thread.id);
  const addresses = participantAddresses(thread.participant_addresses);
  const summary = extractAiSummaryText(thread.ai_summary);
  const label = extractAiClassificationLabel(thread.ai_classification);
  const waiting = (drafts.data ?? []).filter(isWaitingDraft);
  // Replies leave through the conversation's own mailbox, when it is one of the workspace's that fetch.
  const replyAccount = accounts.data?.find((account) => account.id === thread.email_account_id);

  return (
    <Frame title={subjectLabel(thread.subject)} subtitle={threadSubtitle(addresses, messages.length)}>
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div style={{ maxWidth: 860, padding, boxSizing: "border-box", display: "flex", flexDirection: "column", gap: space.xl }}>
          {(summary || label) && <AiSummaryBox summary={summary} label={label} />}
          {waiting.length > 0 && (
            <ThreadDrafts workspaceId={thread.workspace_id} threadId={thread.id} drafts={waiting} addresses={addresses} canSend={canSend} />
          )}
          <ThreadHistory messages={messages} />
          {replyAccount && canSend && (
            <ReplyBox workspaceId={thread.workspace_id} threadId={thread.id} subject={thread.subject} addresses={addresses} account={replyAccount} />
          )}
        </div>
      </div>
    </Frame>
  );
}
