/*
 * resource.h -- the numbers of the loader's resources: the Loading dialog and its gauge.
 */
#ifndef KODALO_RESOURCE_H
#define KODALO_RESOURCE_H

#define IDD_LOADING 101 /* the "Loading..." dialog template */
#define IDC_GAUGE 1000  /* the QTRgauge control inside it */

#endif
