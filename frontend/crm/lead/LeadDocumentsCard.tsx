// The lead's documents; each opens through a signed address fetched on the press.
import { formatFileSize } from "../../capture";
import { openExternal } from "../../ui/app/desktop/openExternal";
import { ArrowUpRight, bareButton, Card, FileText, SectionHeader, singleLine, textStyle, useToast } from "../../ui/kit";
import { tint, useTheme } from "../../ui/theme";
import { createDocumentUrl } from "../documentsApi";
import { useLeadDocuments } from "../pipelineQueries";
import type { LeadDocument } from "../types";
import { shortGermanDate } from "./leadRules";

const OPEN_FAILED = "Öffnen fehlgeschlagen.";

/** Left out entirely while there are no documents, also while they load or when the read failed. */
export function LeadDocumentsCard({ leadId }: { leadId: string }) {
  const { space } = useTheme();
  const documents = useLeadDocuments(leadId);
  const rows = documents.data ?? [];
  if (rows.length === 0) return null;
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title="Dokumente" count={rows.length} />
      <Card style={{ padding: 0, overflow: "hidden" }}>
        {rows.map((document, index) => (
          <LeadDocumentRow key={document.id} document={document} isLast={index === rows.length - 1} />
        ))}
      </Card>
    </section>
  );
}

function LeadDocumentRow({ document, isLast }: { document: LeadDocument; isLast: boolean }) {
  const { colors, space, radius, type } = useTheme();
  const toast = useToast();
  const size = formatFileSize(document.size_bytes);
  const meta = [shortGermanDate(document.created_at), size].filter(Boolean).join(" · ");
  const open = async () => {
    try {
      await openExternal(await createDocumentUrl(document.storage_path));
    } catch (error) {
      toast.show(error instanceof Error && error.message ? error.message : OPEN_FAILED, "danger");
    }
  };
  return (
    <a
      href="#"
      role="link"
      className="rivo-focusable"
      aria-label={`${document.file_name} öffnen`}
      onClick={(event) => {
        event.preventDefault();
        void open();
      }}
      style={{
        ...bareButton,
        display: "flex",
        alignItems: "center",
        gap: space.md,
        padding: space.md,
        textDecoration: "none",
        color: colors.fg,
        borderBottom: isLast ? "none" : `1px solid ${colors.border}`,
      }}
    >
      <span
        style={{
          width: 32,
          height: 32,
          flexShrink: 0,
          borderRadius: radius.sm,
          background: tint(colors.accent, "14"),
          display: "flex",
          alignItems: "center",
          justifyContent: "center",
        }}
      >
        <FileText size={16} color={colors.accent} aria-hidden="true" />
      </span>
      <span style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 2 }}>
        <span style={{ ...textStyle(type.body), ...singleLine, fontWeight: 500 }}>{document.file_name}</span>
        <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{meta}</span>
        {document.summary && (
          <span
            style={{
              ...textStyle(type.caption),
              color: colors.fgMuted,
              display: "-webkit-box",
              WebkitLineClamp: 3,
              WebkitBoxOrient: "vertical",
              overflow: "hidden",
            }}
          >
            {document.summary}
          </span>
        )}
      </span>
      <ArrowUpRight size={16} color={colors.fgMuted} aria-hidden="true" />
    </a>
  );
}
