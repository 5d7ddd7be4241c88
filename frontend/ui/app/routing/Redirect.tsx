import { Navigate } from "react-router";
import { routeUrl, type RouteParams } from "./paths";

/** Replaces the current route with a full route path. */
export function Redirect({ href, params }: { href: string; params?: RouteParams }) {
  return <Navigate to={routeUrl(href, params)} replace />;
}
