// One company: its facts, its contacts and its leads; "Bearbeiten" for users who may write.
import { useState } from "react";
import { failedWithoutData, usePermission } from "../../data";
import { pushRoute } from "../../ui/app/routing";
import { bareButton, Card, EmptyState, ListItem, ScoreIndicator, scoreShown, spokenName, StatusPill, textStyle, usePressState } from "../../ui/kit";
import { useTextShades } from "../../ui/theme/textShades";
import { useTheme } from "../../ui/theme";
import { useCompany, useCompanyContacts, useCompanyLeads } from "../hooks/queries";
import { DetailFailed, DetailLoading, DetailPage, DetailSection, DetailTitle, SectionSpinner } from "../screens/DetailParts";
import { CONTACT_ROUTE, LEAD_ROUTE } from "../screens/routes";
import { useOpenLink } from "../screens/useOpenLink";
import type { Company, CompanyLeadRow } from "../types";
import { companyTypeLabel, leadPriorityLabels, leadPriorityTones, stageLabel } from "../vocabulary/labels";
import { CompanyEditSheet } from "./CompanyEditSheet";
import { websiteHref } from "./websiteLink";

export function CompanyDetailScreen({ companyId }: { companyId: string | undefined }) {
  const company = useCompany(companyId);
  if (company.isPending && companyId) return <DetailLoading label="Unternehmen wird geladen" />;
  if (!company.data) {
    return (
      <DetailFailed
        description="Dieses Unternehmen konnte nicht geladen werden."
        error={company.error}
        onRetry={() => void company.refetch()}
        missing={{ title: "Unternehmen nicht gefunden", description: "Dieses Unternehmen gibt es nicht, oder du hast keinen Zugriff darauf." }}
      />
    );
  }
  return <CompanyDetail company={company.data} />;
}

function CompanyDetail({ company }: { company: Company }) {
  const { colors, space, type } = useTheme();
  const canWrite = usePermission("crm.write");
  const contacts = useCompanyContacts(company.id);
  const leads = useCompanyLeads(company.id);
  const [editing, setEditing] = useState(false);
  const typeLabel = companyTypeLabel(company.company_type);

  return (
    <DetailPage>
      <Card style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
        <DetailTitle title={company.name} onEdit={canWrite ? () => setEditing(true) : undefined} />
        {company.legal_name && <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{company.legal_name}</span>}
        {(company.city || company.league || typeLabel) && (
          <div style={{ display: "flex", gap: space.sm, flexWrap: "wrap" }}>
            {company.city && <StatusPill label={company.city} tone="neutral" />}
            {company.league && <StatusPill label={company.league} tone="info" />}
            {typeLabel && <StatusPill label={typeLabel} tone="neutral" />}
          </div>
        )}
        {company.website && <Website website={company.website} />}
      </Card>

      <DetailSection title="Kontakte" count={contacts.data?.length}>
        {contacts.isPending ? (
          <SectionSpinner />
        ) : failedWithoutData(contacts) ? (
          <DetailFailed description="Kontakte konnten nicht geladen werden." error={contacts.error} onRetry={() => void contacts.refetch()} />
        ) : (contacts.data ?? []).length === 0 ? (
          <EmptyState compact title="Keine Kontakte" description="Für dieses Unternehmen sind noch keine Kontakte hinterlegt." />
        ) : (
          <Card style={{ padding: 0, overflow: "hidden" }}>
            {(contacts.data ?? []).map((contact) => (
              <ListItem
                key={contact.id}
                title={contact.full_name ?? ""}
                subtitle={contact.job_title ?? undefined}
                onPress={() => pushRoute(CONTACT_ROUTE + contact.id)}
              />
            ))}
          </Card>
        )}
      </DetailSection>

      <DetailSection title="Leads" count={leads.data?.length}>
        {leads.isPending ? (
          <SectionSpinner />
        ) : failedWithoutData(leads) ? (
          <DetailFailed description="Leads konnten nicht geladen werden." error={leads.error} onRetry={() => void leads.refetch()} />
        ) : (leads.data ?? []).length === 0 ? (
          <EmptyState compact title="Keine Leads" description="Für dieses Unternehmen gibt es noch keine Leads." />
        ) : (
          <div style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
            {(leads.data ?? []).map((lead) => (
              <LeadCard key={lead.id} lead={lead} />
            ))}
          </div>
        )}
      </DetailSection>

      {editing && <CompanyEditSheet company={company} canDelete={canWrite} onClose={() => setEditing(false)} />}
    </DetailPage>
  );
}

/** The website as an accent link when it is a web address; any other text is shown as it is. */
function Website({ website }: { website: string }) {
  const { colors, type } = useTheme();
  const { accentText } = useTextShades();
  const openLink = useOpenLink();
  const href = websiteHref(website);
  if (!href) return <span style={{ ...textStyle(type.body), color: colors.fgMuted, overflowWrap: "anywhere" }}>{website}</span>;
  return (
    <a
      href={href}
      className="rivo-focusable"
      onClick={(event) => {
        event.preventDefault();
        openLink(href);
      }}
      style={{ ...textStyle(type.body), color: accentText, overflowWrap: "anywhere", alignSelf: "flex-start" }}
    >
      {website}
    </a>
  );
}

function LeadCard({ lead }: { lead: CompanyLeadRow }) {
  const { colors, radius, space } = useTheme();
  const { hovered, handlers } = usePressState();
  const stage = lead.pipeline_stages ? stageLabel(lead.pipeline_stages.name) : null;
  // A lead without a stage still shows its stage pill, with the dash.
  const stagePill = stage ?? stageLabel(null);
  const priority = leadPriorityLabels[lead.priority] ?? lead.priority;
  return (
    <button
      type="button"
      className="rivo-focusable"
      aria-label={spokenName(stagePill, scoreShown(lead.score), priority, "Lead öffnen")}
      onClick={() => pushRoute(LEAD_ROUTE + lead.id)}
      {...handlers}
      style={{
        ...bareButton,
        display: "flex",
        flexDirection: "column",
        alignItems: "flex-start",
        gap: space.sm,
        padding: space.md,
        borderRadius: radius.md,
        border: `1px solid ${colors.border}`,
        background: hovered ? colors.bgSunken : colors.bgElevated,
        textAlign: "left",
      }}
    >
      <span style={{ display: "flex", alignItems: "center", justifyContent: "space-between", gap: space.md, width: "100%" }}>
        <StatusPill label={stagePill} tone="neutral" />{" "}
        <ScoreIndicator score={lead.score} />
      </span>{" "}
      <StatusPill label={priority} tone={leadPriorityTones[lead.priority] ?? "neutral"} />
    </button>
  );
}
