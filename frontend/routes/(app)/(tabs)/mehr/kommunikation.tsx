// The screen of this route lands with its subsystem; until then the route shows nothing of its own.
export default function MehrKommunikationRoute() {
  return null;
}
